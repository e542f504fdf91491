#pragma once
// A temporary installation for the update tests: a program folder, a data
// folder and a web root served by the web double, a file-version registry of
// the program folder, an execute agent, the progress window the actions
// report to, and the log, captured in a file of the test.

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CLogFile.h"
#include "launcher/CExecuteAgent.h"
#include "launcher/CFileVersionInfoAgent.h"
#include "launcher/UpdateEnvironment.h"
#include "launcher/UpdateMessages.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "tests/launcher/ZipTestArchives.h"
#include "tests/servers/web/WebDouble.h"

namespace updatetest {

inline const QString kMarker = QStringLiteral("NOT_FOUND_PAGE");
inline const QString kExecuteFile = QStringLiteral("tessaly");

// Receives the progress messages of the actions on the test's thread.
class ProgressWindow : public platform::MessageTarget {
public:
    ProgressWindow()
        : registration_(platform::MessageDispatcher::instance().registerTarget(*this)) {}

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t,
                                std::intptr_t lParam) override {
        if (message == kUpdateProgressMessage)
            progress_.push_back(static_cast<int>(lParam));
        return 0;
    }
    platform::WindowHandle handle() const { return registration_.handle(); }
    // Every progress value posted so far, once the queue has been delivered.
    std::vector<int> progress() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return progress_;
    }

private:
    std::vector<int> progress_;
    platform::WindowRegistration registration_;
};

class UpdateFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        program = temp.filePath(QStringLiteral("program/"));
        data = temp.filePath(QStringLiteral("data/"));
        www = temp.filePath(QStringLiteral("www/"));
        for (const QString& folder : {program, data, www})
            ASSERT_TRUE(QDir().mkpath(folder));
        logPath = temp.filePath(QStringLiteral("launcher.log"));
        CLogFile::Instance().Open(logPath, false);

        registry = std::make_unique<CFileVersionInfoAgent>(program);
        executeAgent = std::make_unique<CExecuteAgent>(kExecuteFile, program);
        environment.launcherFolder = program;
        environment.dataFolder = data;
        environment.registry = registry.get();
        environment.executeAgent = executeAgent.get();
        environment.executeFile = kExecuteFile;
        environment.notFoundMarker = kMarker;
        // Each value names its call: action index, bytes of the total.
        environment.calcProgress = [this](int count, int index, std::uint32_t total,
                                          std::uint32_t done) {
            calls.emplace_back(count, index, total, done);
            return index * 100000 + static_cast<int>(done);
        };
        ASSERT_TRUE(window.handle());
    }

    void TearDown() override { CLogFile::Instance().Close(); }

    // Starts the web double on the web root (after the test put its files there).
    void StartWeb() {
        web = std::make_unique<webdouble::WebDouble>(www);
        ASSERT_TRUE(web->started()) << web->error().toStdString();
    }
    QString Url(const QString& path) const { return web->url(path); }

    void Serve(const QString& name, const QByteArray& content) {
        ASSERT_TRUE(ziptest::WriteFile(www + name, content));
    }
    QByteArray Read(const QString& nameInProgram) const {
        return ziptest::ReadFile(program + nameInProgram);
    }
    bool Exists(const QString& nameInProgram) const {
        return QFile::exists(program + nameInProgram);
    }
    QString Recorded(const QString& relativePath) const {
        QString version;
        return registry->GetFileVersion(relativePath, version) ? version : QStringLiteral("<none>");
    }
    // The paths the web double was asked for, in order.
    QStringList Requested() const {
        QStringList paths;
        for (const webdouble::RecordedRequest& request : web->requests())
            paths.append(QString::fromLatin1(request.path));
        return paths;
    }
    QString LogText() const {
        QFile file(logPath);
        return file.open(QIODevice::ReadOnly) ? platform::Cp949Codec::decode(file.readAll())
                                              : QString();
    }

    QTemporaryDir temp;
    QString program;
    QString data;
    QString www;
    QString logPath;
    std::unique_ptr<CFileVersionInfoAgent> registry;
    std::unique_ptr<CExecuteAgent> executeAgent;
    UpdateEnvironment environment;
    std::vector<std::tuple<int, int, std::uint32_t, std::uint32_t>> calls;
    ProgressWindow window;
    std::unique_ptr<webdouble::WebDouble> web;
};

}  // namespace updatetest
