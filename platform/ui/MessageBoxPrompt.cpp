#include "platform/ui/MessageBoxPrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QWidget>

namespace platform {

namespace {

QMessageBox::Icon iconOf(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::None:
            return QMessageBox::NoIcon;
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Error:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton buttonOf(PromptAnswer answer) {
    switch (answer) {
        case PromptAnswer::Ok:
            return QMessageBox::Ok;
        case PromptAnswer::Cancel:
            return QMessageBox::Cancel;
        case PromptAnswer::Yes:
            return QMessageBox::Yes;
        case PromptAnswer::No:
            return QMessageBox::No;
        case PromptAnswer::Retry:
            return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

std::optional<PromptAnswer> answerOf(QMessageBox::StandardButton button) {
    for (PromptAnswer answer : {PromptAnswer::Ok, PromptAnswer::Cancel, PromptAnswer::Yes,
                                PromptAnswer::No, PromptAnswer::Retry}) {
        if (buttonOf(answer) == button) {
            return answer;
        }
    }
    return std::nullopt;
}

PromptAnswer showBox(const PromptRequest& request) {
    const QList<PromptAnswer> answers = promptAnswers(request.buttons);
    QMessageBox::StandardButtons buttons;
    for (PromptAnswer answer : answers) {
        buttons |= buttonOf(answer);
    }
    QWidget* owner = qobject_cast<QWidget*>(request.owner);
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    QMessageBox box(iconOf(request.icon), request.caption, text, buttons,
                    owner ? owner->window() : nullptr);
    box.setTextFormat(Qt::PlainText);
    const bool defaultIsOffered = request.defaultButton && answers.contains(*request.defaultButton);
    box.setDefaultButton(buttonOf(defaultIsOffered ? *request.defaultButton : answers.first()));
    box.exec();

    const auto answer = answerOf(box.standardButton(box.clickedButton()));
    return answer ? *answer : dismissAnswer(request.buttons);
}

}  // namespace

PromptAnswer MessageBoxPrompt::ask(const PromptRequest& request) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        return dismissAnswer(request.buttons);
    }
    if (QThread::currentThread() == app->thread()) {
        return showBox(request);
    }
    PromptAnswer answer = dismissAnswer(request.buttons);
    QMetaObject::invokeMethod(
        app, [&] { answer = showBox(request); }, Qt::BlockingQueuedConnection);
    return answer;
}

}  // namespace platform
