#include "launcher/CUpdateActionBase.h"

#include "launcher/UpdateMessages.h"
#include "platform/MessageDispatcher.h"

void CUpdateActionBase::PostProgress(platform::WindowHandle window, int count, int index,
                                     std::uint32_t total, std::uint32_t done) const {
    if (!environment_.calcProgress)
        return;
    platform::postMessage(window, kUpdateProgressMessage, 0,
                          environment_.calcProgress(count, index, total, done));
}
