#pragma once
// The state rules of the themed push button, apart from the widget so they
// can be checked on their own: which theme state a button shows and when it
// looks pressed.

namespace skin {

// The push-button states of the visual-styles theme.
enum class ButtonThemeState : int {
    Normal = 1,
    Hot = 2,
    Pressed = 3,
    Disabled = 4,
    Defaulted = 5,
};

// Disabled wins over pressed; a button at rest is hot under the mouse, else
// defaulted when it has the focus or is the default button.
ButtonThemeState buttonThemeState(bool pressed, bool disabled, bool focusOrDefault, bool hover);

// A toggle button looks as its pushed state, inverted while the mouse that
// pressed it is held off the button (releasing there undoes the press);
// another button looks pressed while it is held down.
bool buttonLooksPressed(bool toggleMode, bool pushedState, bool mouseDown, bool cursorOnButton,
                        bool heldDown);

}  // namespace skin
