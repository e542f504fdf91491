#pragma once
// The message boxes of the alert windows, through platform::prompt().
// User-interface thread only.

#include <QString>

class QObject;

// A Yes/No question with the question icon, captioned with the application
// name; true unless the answer is No.
bool AskAlertQuestion(QObject* owner, const QString& text);
// An error box; an empty caption stands for the application name.
void ShowAlertError(QObject* owner, const QString& text, const QString& caption = QString());
