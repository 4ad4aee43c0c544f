#pragma once
// Consent_LogoScreen: marks the start-up scene's logo; the logo itself is plain widgets.

#include "platform/core/Component.h"

class Consent_LogoScreen : public engine::Component {};
