/*
 * Passes the toast text and length choice to the engine's device system.
 */
#include "services/ToastHelper.h"

#include "platform/device/DeviceSystem.h"

void ToastHelper::ShowToast(std::string_view toastMessage, bool isLong) {
  engine::Device().ShowToast(toastMessage, isLong);
}
