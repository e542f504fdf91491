#pragma once
// The top-level window of a group message being written: a compose frame
// ("SendGroupMessage.xml") holding one CSendGroupMessageView. Its title is
// the skin's caption, by which the logout, the skin chooser and the
// organisation tree's drops find it ("OtherAppCaptionInfo"
// SEND_GROUP_MESSAGE_DLG_CAPTION_TEXT names the same text); the caption it
// paints adds the numbers of receiving departments and users. While the
// view sends, its close button does nothing. It re-skins itself on
// UM_SKIN_CHANGED and writes its rectangle ("GroupMessageInfo") when it
// closes. Any number may be open at once, each on its own; a frame deletes
// itself once closed.
//
// User-interface thread only.

#include <QString>
#include <QStringList>

#include "client/messages/CComposeFrameWnd.h"

class CSendGroupMessageView;

class CSendGroupMessageFrameWnd : public CComposeFrameWnd {
public:
    static constexpr const char* kSkinFile = "SendGroupMessage.xml";
    static constexpr const char* kCaptionKey = "SEND_GROUP_MESSAGE_DLG_CAPTION_TEXT";

    // The receivers to start with: the users, and the department (with all
    // its sub-departments when the flag is 1); none by default.
    explicit CSendGroupMessageFrameWnd(const QStringList& userIds = {},
                                       const QString& departmentId = QString(),
                                       int withSubDepartments = 0);
    ~CSendGroupMessageFrameWnd() override;

    // --- ComposeWindow ---
    Kind kind() const override { return Kind::GroupMessage; }
    // Each path to the attached-file list; one box per refused file.
    void AddFiles(const QStringList& paths) override;
    // A group message starts as no forward.
    void SetForward(const QString&) override {}

    // The painted caption: "<caption> (수신부서 : n개, 수신자 : m명)".
    void UpdateCaption(int departments, int users);
    CSendGroupMessageView* GetView() const;

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

protected:
    CJSkinView* MakeView() override;
    bool IsViewSending() const override;

private:
    QStringList m_initialUserIds;
    QString m_initialDepartmentId;
    int m_initialWithSubDepartments;
};
