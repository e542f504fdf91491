#pragma once
// What the user-picker tests share: state pictures that tell their index by
// colour, a link that sends and hears nothing back, reading a row or tree
// back as text, and a window that records the picked ids it is sent.

#include <cstdint>
#include <string>
#include <vector>

#include <QHostAddress>
#include <QIcon>
#include <QImage>
#include <QStringList>
#include <QTcpServer>
#include <QTreeWidget>

#include "client/contacts/CSelectUserDialog.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CServerInfo_.h"
#include "core/ClientMessages.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"

namespace pickertest {

inline constexpr int kStateImageCount = 14;

// Lines read back, as UTF-8 for readable failures.
using Lines = std::vector<std::string>;

inline Lines toLines(const QStringList& texts) {
    Lines lines;
    for (const QString& text : texts)
        lines.push_back(text.toStdString());
    return lines;
}

// Picture i is filled with red 10 * (i + 1).
inline std::vector<QImage> numberedStateImages() {
    std::vector<QImage> images;
    for (int index = 0; index < kStateImageCount; ++index) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(qRgb(10 * (index + 1), 0, 0));
        images.push_back(image);
    }
    return images;
}

// The index of a picture of numberedStateImages, -1 for none.
inline int imageIndex(const QIcon& icon) {
    if (icon.isNull())
        return -1;
    const QImage image = icon.pixmap(16, 16).toImage();
    return image.pixelColor(8, 8).red() / 10 - 1;
}

// A link to a server on loopback that takes what the client sends and
// answers nothing: requests go out, and their answers are the test's to give.
class SilentServerLink {
public:
    SilentServerLink() = default;
    SilentServerLink(const SilentServerLink&) = delete;
    SilentServerLink& operator=(const SilentServerLink&) = delete;
    ~SilentServerLink() { CClientSocketIOAgent::Instance().Stop(); }

    bool connect() {
        if (!listener.listen(QHostAddress::LocalHost))
            return false;
        CServerInfo_::SetServerAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetServerPort(listener.serverPort());
        CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
        return agent.Start() && agent.ConnectClientSocket();
    }

private:
    QTcpServer listener;
};

// A row as "cell|cell|...".
inline QString rowText(const QTreeWidgetItem& row) {
    QStringList cells;
    for (int column = 0; column < row.columnCount(); ++column)
        cells.append(row.text(column));
    return cells.join(u'|');
}

inline Lines rows(const QTreeWidget& list) {
    Lines lines;
    for (int index = 0; index < list.topLevelItemCount(); ++index)
        lines.push_back(rowText(*list.topLevelItem(index)).toStdString());
    return lines;
}

// A tree as lines, two blanks of indent per level, each "label@image".
inline Lines treeLines(const QTreeWidget& tree) {
    Lines lines;
    const auto walk = [&](auto&& self, const QTreeWidgetItem* parent, int depth) -> void {
        for (int child = 0; child < parent->childCount(); ++child) {
            const QTreeWidgetItem* item = parent->child(child);
            lines.push_back((QString(depth * 2, u' ') + item->text(0) + u'@' +
                             QString::number(imageIndex(item->icon(0))))
                                .toStdString());
            self(self, item, depth + 1);
        }
    };
    walk(walk, tree.invisibleRootItem(), 0);
    return lines;
}

inline QTreeWidgetItem* findItem(const QTreeWidget& tree, const QString& label) {
    const QList<QTreeWidgetItem*> found =
        tree.findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

inline void selectRows(QTreeWidget& list, std::initializer_list<int> indexes) {
    list.clearSelection();
    for (int index : indexes)
        list.topLevelItem(index)->setSelected(true);
}

// A window of this program that takes the picker's answers.
class PickedUsersWindow : public platform::MessageTarget {
public:
    struct Answer {
        QStringList ids;
        std::intptr_t flag;
    };
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == UM_DROP_USERS) {
            const auto* ids = reinterpret_cast<const QStringList*>(wParam);
            answers.push_back({ids ? *ids : QStringList(), lParam});
        } else if (message == platform::WM_COPYDATA && platform::copyDataFrom(lParam)) {
            copies.push_back(*platform::copyDataFrom(lParam));
            senders.push_back(wParam);
        }
        return 0;
    }
    std::vector<Answer> answers;
    std::vector<platform::CopyData> copies;
    std::vector<std::uintptr_t> senders;
    platform::WindowRegistration registration =
        platform::MessageDispatcher::instance().registerTarget(*this);
};

}  // namespace pickertest
