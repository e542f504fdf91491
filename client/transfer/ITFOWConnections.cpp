#include "client/transfer/ITFOWConnections.h"

#include "client/transfer/CUpDownManager.h"

namespace {

class ManagerConnections final : public ITFOWConnections {
public:
    bool IsCleaningUp() const override { return CUpDownManager::Instance().IsCleaningUp(); }
    int GetP2PClientCloseState(std::uint32_t clientId) override {
        return CUpDownManager::Instance().GetP2PClientCloseState(clientId);
    }
    void SetP2PClientConnectState(std::uint32_t clientId, int state) override {
        CUpDownManager::Instance().SetP2PClientConnectState(clientId, state);
    }
    bool PostP2PSocketThreadMessage(std::uint32_t message, std::intptr_t lParam) override {
        return CUpDownManager::Instance().PostP2PSocketThreadMessage(message, lParam);
    }
};

}  // namespace

ITFOWConnections& ITFOWConnections::Manager() {
    static ManagerConnections manager;
    return manager;
}
