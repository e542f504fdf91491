#pragma once
// The chat view and the emoticon manager as the chat rich edit sees them,
// recording what the edit asks of them; and small readers of the edit's
// document for the rich-edit tests.

#include <vector>

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include "controls/CRichEditCtrlEx.h"
#include "core/CImageDataObject.h"

namespace richedit::test {

inline constexpr QChar kPicture = QChar::ObjectReplacementCharacter;

// Types the text key by key; characters beyond Latin-1 (Korean) come as
// key events that carry only their text, as a keyboard layout sends them.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80 && ch.isPrint())
            QTest::keyClick(widget, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

inline QImage filledPicture(const QColor& colour, int side = 8) {
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The pictures of the document, in text order.
inline std::vector<QImage> picturesOf(QTextDocument& document) {
    std::vector<QImage> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QVariant resource = document.resource(QTextDocument::ImageResource,
                                                        QUrl(format.toImageFormat().name()));
            // One fragment may hold several pictures of one format.
            for (int i = 0; i < it.fragment().length(); ++i)
                pictures.push_back(resource.value<QImage>());
        }
    }
    return pictures;
}

class FakeChatOwner : public ChatInputOwner {
public:
    explicit FakeChatOwner(CRichEditCtrlEx& edit) : edit_(edit) {}

    void ClearInput() override {
        sentTexts << edit_.toPlainText();
        edit_.clear();
    }
    void SetFocusToInput() override { ++focusRequests; }
    void InsertEmoticon(const QString& emoticonKey) override {
        insertedKeys << emoticonKey;
        if (emoticonKey.isEmpty())
            return;
        QTextCursor cursor = edit_.textCursor();
        if (!insertTextInstead.isEmpty() && insertedKeys.size() < 1000)
            cursor.insertText(insertTextInstead);
        else
            CImageDataObject::InsertIntoRichEdit(cursor, filledPicture(Qt::blue));
        edit_.setTextCursor(cursor);
    }
    void GetParticipants(QStringList& userIds) override { userIds << participants; }
    void SendDroppedFiles(const QStringList& recipientIds,
                          const QStringList& droppedPaths) override {
        drops.push_back({recipientIds, droppedPaths});
    }

    struct Drop {
        QStringList recipients;
        QStringList paths;
    };

    QStringList sentTexts;
    int focusRequests = 0;
    QStringList insertedKeys;
    // When set, InsertEmoticon types this text instead of a picture.
    QString insertTextInstead;
    QStringList participants;
    std::vector<Drop> drops;

private:
    CRichEditCtrlEx& edit_;
};

class FakeEmoticons : public EmoticonShortcutSource {
public:
    struct Entry {
        QString shortcut;
        QString key;
        bool enabled = true;
    };

    explicit FakeEmoticons(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    void GetShortcutList(QStringList& shortcuts) const override {
        for (const Entry& entry : entries_) {
            if (entry.enabled)
                shortcuts << entry.shortcut;
        }
    }
    QString FindEmoticonByShortcut(const QString& shortcut) const override {
        if (shortcut.isEmpty())
            return {};
        for (const Entry& entry : entries_) {
            if (entry.shortcut == shortcut)
                return entry.key;
        }
        return {};
    }

private:
    std::vector<Entry> entries_;
};

}  // namespace richedit::test
