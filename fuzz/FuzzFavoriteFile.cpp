// Reads arbitrary bytes as the user's favourites file: the reader never
// fails, every favourite it keeps has a title without a TAB and an address,
// both non-empty and without a line end, and what it keeps survives being
// written and read back, each text as code page 949 carries it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include "client/popups/CFavoriteAgent.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"

namespace {

using platform::Cp949Codec;

void check(bool condition) {
    if (!condition)
        std::abort();
}

QString carried(const QString& text) {
    return Cp949Codec::decode(Cp949Codec::encode(text));
}

QList<_tagFavoriteItem> itemsOf(const CFavoriteAgent& agent) {
    QList<_tagFavoriteItem> items;
    agent.GetItems(items);
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    static const bool placed = [] {
        platform::Folders::setProgramFolderOverride(folder.path());
        return true;
    }();
    check(placed);
    {
        QFile file(CFavoriteAgent::GetFavoriteFilePath());
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
              static_cast<qint64>(size));
    }
    const CFavoriteAgent read;
    const QList<_tagFavoriteItem> items = itemsOf(read);
    for (const _tagFavoriteItem& item : items) {
        check(!item.m_strTitle.isEmpty() && !item.m_strUrl.isEmpty());
        check(!item.m_strTitle.contains(u'\t'));
        check(!item.m_strTitle.contains(u'\n') && !item.m_strUrl.contains(u'\n'));
    }
    check(read.Save());
    const CFavoriteAgent reread;
    const QList<_tagFavoriteItem> again = itemsOf(reread);
    check(again.size() == items.size());
    for (qsizetype at = 0; at < items.size(); ++at) {
        check(again[at].m_strTitle == carried(items[at].m_strTitle));
        check(again[at].m_strUrl == carried(items[at].m_strUrl));
    }
    return 0;
}
