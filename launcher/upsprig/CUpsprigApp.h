#pragma once
// Upsprig's start and end: reads "Launcher.xml" from the program folder,
// opens its log, refuses a second Upsprig, reads its switches and runs one of
// its two modes: replacement ("/Version:", "/Argument:") or restart
// ("/RunMode:UAC", "/Argument:"). Its guard is released before it starts
// Launcher, so Launcher finds it free. Upsprig opens no window; the user sees
// only its error boxes.
//
// Threads: the program's one thread.

#include <memory>

#include <QString>
#include <QStringList>

#include "core/CDuplicationProcess.h"

class CUpsprigAgent;

class CUpsprigApp {
public:
    static constexpr const char* kSettingsFileName = "Launcher.xml";
    static constexpr const char* kGuardName = "Upsprig_Instance_Mutex";
    static constexpr const char* kVersionKey = "Version";
    static constexpr const char* kRunModeKey = "RunMode";
    static constexpr const char* kArgumentKey = "Argument";
    static constexpr const char* kElevatedRunMode = "UAC";

    // The agent (CUpsprigAgent::Instance when null) and where the guard lives
    // (the user's runtime folder when empty).
    explicit CUpsprigApp(CUpsprigAgent* agent = nullptr, QString guardFolder = {});
    ~CUpsprigApp();
    CUpsprigApp(const CUpsprigApp&) = delete;
    CUpsprigApp& operator=(const CUpsprigApp&) = delete;

    // `arguments`: argv after the program name, handed-over secrets in place.
    // Always false: the program ends when it returns.
    bool InitInstance(const QStringList& arguments);
    int ExitInstance();

    // A version made only of digits and "." stays; any other becomes empty.
    static QString CheckVersionCharacters(const QString& version);

private:
    void ReleaseGuard();

    CUpsprigAgent* m_agent;
    QString m_guardFolder;
    std::unique_ptr<CDuplicationProcess> m_guard;
};
