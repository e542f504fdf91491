#pragma once
// Typing into a chat input as a user does: Latin letters, digits and signs
// as key presses, Korean as the input method commits it (a syllable at a
// time), then Enter.

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace chatpeer {

inline void TypeText(QWidget* input, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F) {
            QTest::keyClick(input, static_cast<char>(ch.unicode()));
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(ch));
        QCoreApplication::sendEvent(input, &commit);
    }
}

inline void TypeAndPressEnter(QWidget* input, const QString& text) {
    input->setFocus();
    TypeText(input, text);
    QTest::keyClick(input, Qt::Key_Return);
}

}  // namespace chatpeer
