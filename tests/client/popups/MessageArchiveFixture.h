#pragma once
// A small message-data archive in a temporary folder for the archive move:
// an old root with some kind folders (files at several depths, one of them
// larger than a copy block) and a folder that is no kind folder, and an
// empty new root beside it. It can list every file below a folder with its
// content, so a test compares trees as a whole.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

class MessageArchiveFixture {
public:
    MessageArchiveFixture() {
        QDir(base()).mkpath(QStringLiteral("old"));
        QDir(base()).mkpath(QStringLiteral("new"));
        put(QStringLiteral("old/ReceiveFile/kim/report.rf"), QByteArray(600 * 1024, 'r'));
        put(QStringLiteral("old/SendMessage/lee/note.sm"), QByteArray("note of lee"));
        put(QStringLiteral("old/SendMessage/park/note2.sm"), QByteArray("note of park"));
        put(QStringLiteral("old/ChatBackup/kim/chat.txt"), QByteArray("chat"));
        QDir(base()).mkpath(QStringLiteral("old/ReceiveGroupMessage/empty"));
        put(QStringLiteral("old/Skins/keep.xml"), QByteArray("not archive"));
    }

    bool isValid() const { return m_folder.isValid(); }
    QString base() const { return m_folder.path() + u'/'; }
    QString oldRoot() const { return base() + QStringLiteral("old/"); }
    QString newRoot() const { return base() + QStringLiteral("new/"); }

    bool put(const QString& relative, const QByteArray& content) const {
        const QString path = base() + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // Every file and folder below root, by relative path; folders map to "/".
    static QMap<QString, QByteArray> Tree(const QString& root) {
        QMap<QString, QByteArray> tree;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            const QString relative = QDir(root).relativeFilePath(entry.filePath());
            if (entry.isDir()) {
                tree.insert(relative, QByteArray("/"));
            } else {
                QFile file(entry.filePath());
                tree.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
            }
        }
        return tree;
    }

    // The kind folders' part of the old archive as it was made.
    static QMap<QString, QByteArray> KindPart(const QMap<QString, QByteArray>& tree) {
        QMap<QString, QByteArray> part = tree;
        for (auto it = part.begin(); it != part.end();)
            it = it.key().startsWith(QStringLiteral("Skins")) ? part.erase(it) : std::next(it);
        return part;
    }

private:
    QTemporaryDir m_folder;
};
