#pragma once
// The dialog in which the user chooses or removes the own public picture, as
// the windows that offer it reach it. The dialog itself is installed by the
// popups at start; until then asking for it does nothing.
//
// User-interface thread only.

#include <functional>
#include <optional>
#include <utility>

class QWidget;

class UserPictureDialog {
public:
    // Runs the dialog modally over parent; true when the user deleted the
    // picture (the window then drops the picture it shows), false otherwise
    // (it asks for the picture again).
    using Opener = std::function<bool(QWidget* parent)>;

    // An empty opener removes it.
    static void Install(Opener opener) { opener_() = std::move(opener); }
    static bool IsInstalled() { return bool(opener_()); }
    // What the dialog reported, or none when no dialog is installed.
    static std::optional<bool> Run(QWidget* parent) {
        if (!opener_())
            return std::nullopt;
        // A copy, so that a dialog that reinstalls the opener while it runs
        // does not end its own call.
        const Opener opener = opener_();
        return opener(parent);
    }

private:
    static Opener& opener_() {
        static Opener opener;
        return opener;
    }
};
