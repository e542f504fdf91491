#pragma once
// Takes the place of the desktop opener while it lives and remembers every
// address handed to it, so no test starts a browser.

#include <QList>
#include <QUrl>

#include "platform/UrlOpener.h"

class RecordingUrlOpener final : public platform::UrlOpener {
public:
    RecordingUrlOpener() { platform::UrlOpener::setCurrent(this); }
    ~RecordingUrlOpener() override { platform::UrlOpener::setCurrent(nullptr); }

    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return true;
    }

    QList<QUrl> opened;
};
