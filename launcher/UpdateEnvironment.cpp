#include "launcher/UpdateEnvironment.h"

#include "core/CUtil.h"
#include "launcher/CExecuteAgent.h"
#include "launcher/CFileVersionInfoAgent.h"
#include "launcher/CLauncherInfoXML.h"
#include "launcher/CalcProgress.h"

UpdateEnvironment UpdateEnvironment::FromInstances() {
    const CLauncherInfoXML& info = CLauncherInfoXML::Instance();
    UpdateEnvironment environment;
    environment.launcherFolder = CUtil::GetModuleFolder();
    environment.dataFolder = CUtil::GetUserDataFolder();
    environment.registry = &CFileVersionInfoAgent::Instance();
    environment.executeAgent = &CExecuteAgent::Instance();
    environment.executeFile = info.GetExecuteFile();
    environment.notFoundMarker = info.GetNoFindFile();
    environment.url = info.GetUrl();
    environment.url2 = info.GetUrl2();
    environment.encode = info.GetEncode();
    environment.calcProgress = [](int count, int index, std::uint32_t total, std::uint32_t done) {
        return CalcProgress(count, index, total, done);
    };
    return environment;
}
