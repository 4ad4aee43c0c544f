#pragma once
// ToastHelper: the one way the ad subsystem talks to the player, a short toast.

#include <string_view>

class ToastHelper {
public:
  // Shows the message as a toast (long or short) and writes it to the log.
  static void ShowToast(std::string_view toastMessage, bool isLong);
};
