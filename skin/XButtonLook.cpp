#include "skin/XButtonLook.h"

namespace skin {

ButtonThemeState buttonThemeState(bool pressed, bool disabled, bool focusOrDefault, bool hover) {
    if (disabled)
        return ButtonThemeState::Disabled;
    if (pressed)
        return ButtonThemeState::Pressed;
    if (hover)
        return ButtonThemeState::Hot;
    return focusOrDefault ? ButtonThemeState::Defaulted : ButtonThemeState::Normal;
}

bool buttonLooksPressed(bool toggleMode, bool pushedState, bool mouseDown, bool cursorOnButton,
                        bool heldDown) {
    if (!toggleMode)
        return heldDown;
    return mouseDown && !cursorOnButton ? !pushedState : pushedState;
}

}  // namespace skin
