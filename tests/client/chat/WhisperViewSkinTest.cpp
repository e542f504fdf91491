// The chat view's skin: every control and picture it reads, what the first
// skin update sets up, the picture of a whole chat window, the participant
// area hidden and shown (and remembered for the next chat), the font
// button's limits, the input's length limit and frame activation.
#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QImage>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "client/chat/CInviteUserDrawManage.h"
#include "client/chat/CInviteUserListView.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "controls/CCtrlMessageBar.h"
#include "controls/CRichEditCtrlEx.h"
#include "controls/WhisperFontInfo.h"
#include "core/CIniReader.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"
#include "skin/CSkinManager.h"
#include "tests/client/chat/ChatTestSupport.h"
#include "tests/support/PicturePath.h"

namespace {

using chattest::text;

QByteArray shippedSkin() {
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/01/Whisper.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shipped skin without the element of that name (all its lines).
QByteArray skinWithout(const QByteArray& skin, const QByteArray& elementName) {
    const QByteArray opener = "name=\"" + elementName + "\">";
    QList<QByteArray> kept;
    bool skipping = false;
    for (const QByteArray& line : skin.split('\n')) {
        if (!skipping && line.contains(opener)) {
            skipping = true;
            continue;
        }
        if (skipping) {
            if (line.trimmed().startsWith("</"))
                skipping = false;
            continue;
        }
        kept.append(line);
    }
    return kept.join('\n');
}

class WhisperViewSkinTest : public chattest::ChatServerTest {
protected:
    void sendCommand(CWhisperView& view, int id) {
        platform::sendMessage(view.handle(), platform::WM_COMMAND, static_cast<std::uintptr_t>(id),
                              0);
    }
    std::optional<bool> visibleSetting() const {
        const CIniReader settings(configPath);
        const QString value =
            settings.GetString(QStringLiteral("WhisperInfo"),
                               QStringLiteral("WHISPER_VISIBLE_INVITE_USER"), QString());
        if (value.isEmpty())
            return std::nullopt;
        return value == QStringLiteral("True");
    }
};

TEST_F(WhisperViewSkinTest, EveryControlAndPictureTheViewReadsMustBeInTheSkin) {
    const QByteArray shipped = shippedSkin();
    ASSERT_FALSE(shipped.isEmpty());
    const char* const required[] = {
        "wv_po_input_chat_edit_background",
        "wv_po_output_chat_edit_top_left",
        "wv_po_invite_list_title_icon",
        "wv_po_toolbar_middle",
        "wv_btn_send",
        "wv_btn_visible_invite_list_arrow",
        "wv_btn_remote_control",
        "wv_static_chat_info_text",
        "wv_custom_output_chat_edit",
        "wv_custom_invite_user_list_view",
        "wv_custom_input_chat_edit",
    };
    for (const char* name : required) {
        SCOPED_TRACE(name);
        const QByteArray broken = skinWithout(shipped, name);
        ASSERT_LT(broken.size(), shipped.size());
        QWidget parent;
        CWhisperView view({chattest::kOwnId, chattest::kPeerId}, nullptr);
        ASSERT_TRUE(view.Create(&parent));
        const CSkinManager skin(CSkinManager::LoadDocument(broken),
                                data.filePath(QStringLiteral("Skins/01/")));
        QString error;
        EXPECT_FALSE(view.InitializeSkin(QStringLiteral("01"), error, &skin, false));
        EXPECT_FALSE(view.IsSkinInitialized());
    }
    // The whole skin is taken.
    QWidget parent;
    CWhisperView view({chattest::kOwnId, chattest::kPeerId}, nullptr);
    ASSERT_TRUE(view.Create(&parent));
    const CSkinManager skin(CSkinManager::LoadDocument(shipped),
                            data.filePath(QStringLiteral("Skins/01/")));
    QString error;
    EXPECT_TRUE(view.InitializeSkin(QStringLiteral("01"), error, &skin, false))
        << error.toStdString();
    EXPECT_TRUE(view.IsSkinInitialized());
    // A manager without a skin is refused before anything is read.
    const CSkinManager closed;
    EXPECT_FALSE(view.InitializeSkin(QStringLiteral("01"), error, &closed, false));
    EXPECT_EQ(error, text("스킨 파일을 읽을 수 없습니다(분석 오류[0x0003])."));
}

TEST_F(WhisperViewSkinTest, AChatWindowWithoutTheInputBackgroundCannotBeSkinned) {
    // A skin of its own beside the shipped one, lacking one picture.
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("own/Skins/broken")));
    const QString own = data.filePath(QStringLiteral("own/"));
    const QDir shippedFolder(data.filePath(QStringLiteral("Skins/01")));
    for (const QString& name : shippedFolder.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shippedFolder.filePath(name), own + "Skins/broken/" + name));
    QFile whisper(own + QStringLiteral("Skins/broken/Whisper.xml"));
    ASSERT_TRUE(whisper.open(QIODevice::WriteOnly | QIODevice::Truncate));
    whisper.write(skinWithout(shippedSkin(), "wv_po_input_chat_edit_background"));
    whisper.close();
    platform::Folders::setProgramFolderOverride(own);

    auto chat =
        std::make_unique<CWhisperFrameWnd>(QStringList{chattest::kOwnId, chattest::kPeerId}, false);
    ASSERT_TRUE(chat->Create());
    QString error;
    EXPECT_FALSE(chat->InitializeSkin(QStringLiteral("broken"), error));
    EXPECT_FALSE(error.isEmpty());
    // The same window takes the whole skin.
    platform::Folders::setProgramFolderOverride(data.path());
    EXPECT_TRUE(chat->InitializeSkin(QStringLiteral("01"), error)) << error.toStdString();
    chat.reset();
}

TEST_F(WhisperViewSkinTest, TheFirstSkinUpdateSetsUpTitlesListInputAndTheServersAlert) {
    server->setConfigValue(QStringLiteral("WHISPER_ALERT"), text("대화 내용은 보관됩니다."));
    ASSERT_TRUE(LogIn());
    CWhisperFrameWnd* chat = OpenChat({chattest::kPeerId});
    CWhisperView* view = ViewOf(chat);
    ASSERT_NE(view, nullptr);

    const auto labelTexts = [&] {
        QStringList texts;
        for (const QLabel* label : view->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            texts.append(label->text());
        return texts;
    };
    EXPECT_TRUE(labelTexts().contains(text("사용자 목록")));
    EXPECT_TRUE(labelTexts().contains(text("메신저 대화창")));
    EXPECT_FALSE(view->GetSendButton().isEnabled());

    CInviteUserListView* list = view->GetParticipantList();
    EXPECT_FALSE(list->isVisible());
    ASSERT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0), text("사용자"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("ID"));
    EXPECT_EQ(list->columnWidth(0), 170);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("UserList"));
    EXPECT_GE(list->topLevelItemCount(), 1);

    EXPECT_EQ(view->m_imageList.size(), 14u);
    EXPECT_TRUE(view->GetOutputView()->toPlainText().contains(text("대화 내용은 보관됩니다.")));
    EXPECT_EQ(view->GetMessageBar()->GetControl(), view->GetOutputView());

    // The input takes at most 400 characters; what goes beyond is cut from
    // what was just put in.
    CRichEditCtrlEx* input = view->GetInputEdit();
    input->setPlainText(QStringLiteral("abc"));
    QTextCursor cursor(input->document());
    cursor.setPosition(1);
    cursor.insertText(QString(450, u'x'));
    EXPECT_EQ(input->toPlainText(), u'a' + QString(397, u'x') + QStringLiteral("bc"));
    input->clear();
    input->insertPlainText(QString(401, u'y'));
    EXPECT_EQ(input->toPlainText(), QString(400, u'y'));
}

TEST_F(WhisperViewSkinTest, APictureOfTheChatViewShowsItsFramesButtonsAndAreas) {
    ASSERT_TRUE(LogIn());
    CWhisperFrameWnd* chat = OpenChat({chattest::kPeerId});
    CWhisperView* view = ViewOf(chat);
    ASSERT_NE(view, nullptr);
    chat->resize(520, 500);
    QTest::qWait(0);
    const QImage picture = view->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(
        test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("chat-view.png"))));

    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3) {
        for (int x = 0; x < picture.width(); x += 3)
            colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 20);
    const QColor background = *view->GetBackgroundColor();
    const auto at = [&](const QWidget* control) {
        return picture.pixelColor(control->geometry().center());
    };
    // Controls lie where the skin puts them and are drawn over the ground.
    EXPECT_NE(at(&view->GetSendButton()), background);
    EXPECT_NE(at(view->GetInputEdit()), background);
    EXPECT_NE(at(view->GetOutputView()), background);
    const QRect output = view->GetOutputView()->geometry();
    EXPECT_EQ(output.left(), 12);
    EXPECT_EQ(output.top(), 32);
    EXPECT_EQ(view->width() - (output.right() + 1), 170);
    const QRect input = view->GetInputEdit()->geometry();
    EXPECT_EQ(view->height() - (input.bottom() + 1), 14);
    // The output frame's corner picture lies just outside the output.
    EXPECT_NE(picture.pixelColor(7, 27), background);
    // The participant area is drawn right of the output, the own user
    // below the peer.
    EXPECT_NE(picture.pixelColor(view->width() - 100, 27), background);
    const CInviteUserDrawManage& drawing = view->GetParticipantDrawing();
    ASSERT_FALSE(drawing.GetPictureRect(chattest::kPeerId).isEmpty());
    EXPECT_GT(drawing.GetPictureRect(chattest::kOwnId).top(),
              drawing.GetPictureRect(chattest::kPeerId).top());
    EXPECT_GT(drawing.GetPictureRect(chattest::kPeerId).left(), output.right());
}

TEST_F(WhisperViewSkinTest, HidingTheParticipantAreaWidensTheOutputAndCarriesToTheNextChat) {
    ASSERT_TRUE(LogIn());
    CWhisperFrameWnd* first = OpenChat({chattest::kPeerId});
    CWhisperView* view = ViewOf(first);
    ASSERT_NE(view, nullptr);
    QTest::qWait(0);
    const QRect shownOutput = view->GetOutputView()->geometry();
    const int upperPart = view->height() - 130;
    const QImage shownPicture = view->grab(QRect(0, 0, view->width(), upperPart)).toImage();
    EXPECT_TRUE(view->IsParticipantAreaShown());

    // The toggle as the user clicks it.
    QTest::mouseClick(&view->GetParticipantToggle(), Qt::LeftButton);
    EXPECT_FALSE(view->IsParticipantAreaShown());
    EXPECT_TRUE(view->GetParticipantToggle().IsSelected());
    EXPECT_EQ(visibleSetting(), false);
    const QRect wide = view->GetOutputView()->geometry();
    EXPECT_EQ(wide.left(), shownOutput.left());
    EXPECT_EQ(view->width() - (wide.right() + 1), 12);
    EXPECT_FALSE(view->GetParticipantList()->isVisible());

    // A new chat starts with the area hidden.
    CWhisperView* next = ViewOf(OpenChat({chattest::kOnlinePeerId}));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->IsParticipantAreaShown());
    EXPECT_EQ(next->width() - (next->GetOutputView()->geometry().right() + 1), 12);

    // Shown again, the first chat is exactly as it was.
    sendCommand(*view, chat::kToggleParticipantsCommand);
    EXPECT_TRUE(view->IsParticipantAreaShown());
    EXPECT_EQ(visibleSetting(), true);
    EXPECT_EQ(view->GetOutputView()->geometry(), shownOutput);
    EXPECT_EQ(view->grab(QRect(0, 0, view->width(), upperPart)).toImage(), shownPicture);
    EXPECT_FALSE(view->GetParticipantList()->isVisible());

    sendCommand(*next, chat::kToggleParticipantsCommand);
    EXPECT_TRUE(next->IsParticipantAreaShown());
    EXPECT_EQ(next->width() - (next->GetOutputView()->geometry().right() + 1), 170);
}

TEST_F(WhisperViewSkinTest,
       ASkinChangeRedoesOnlyTheEveryRunStepsAndKeepsTheParticipantAreaAsItWas) {
    server->setConfigValue(QStringLiteral("WHISPER_ALERT"), text("보안 안내"));
    ASSERT_TRUE(LogIn());
    CWhisperFrameWnd* chat = OpenChat({chattest::kPeerId});
    CWhisperView* view = ViewOf(chat);
    ASSERT_NE(view, nullptr);
    const int rows = view->GetParticipantList()->topLevelItemCount();
    const QRect shownOutput = view->GetOutputView()->geometry();
    const auto alerts = [&] {
        return view->GetOutputView()->toPlainText().count(text("보안 안내"));
    };
    ASSERT_EQ(alerts(), 1);

    for (const bool hiddenBefore : {false, true}) {
        SCOPED_TRACE(hiddenBefore ? "area hidden before" : "area shown before");
        if (hiddenBefore != !view->IsParticipantAreaShown())
            sendCommand(*view, chat::kToggleParticipantsCommand);
        platform::sendMessage(chat->GetWindowHandle(), chat::UM_SKIN_CHANGED, 0, 0);
        EXPECT_EQ(view->GetParticipantList()->topLevelItemCount(), rows);
        EXPECT_EQ(alerts(), 1);
        EXPECT_FALSE(view->GetParticipantList()->isVisible());
        EXPECT_EQ(view->GetMessageBar()->GetControl(), view->GetOutputView());
        EXPECT_EQ(view->m_imageList.size(), 14u);
        // The area stays as the user left it, and the toggle, the title
        // and the output agree with it.
        EXPECT_EQ(view->IsParticipantAreaShown(), !hiddenBefore);
        EXPECT_EQ(view->GetParticipantToggle().IsSelected(), hiddenBefore);
        EXPECT_EQ(visibleSetting().value_or(true), !hiddenBefore);
        const int rightMargin = view->width() - (view->GetOutputView()->geometry().right() + 1);
        EXPECT_EQ(rightMargin, hiddenBefore ? 12 : 170);
        if (!hiddenBefore)
            EXPECT_EQ(view->GetOutputView()->geometry(), shownOutput);
    }
}

TEST_F(WhisperViewSkinTest, TheFontButtonOffersAtMostSixteenPointsAndBoldMeansWeight700) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({chattest::kPeerId}));
    ASSERT_NE(view, nullptr);
    const struct {
        double points;
        int weight;
        bool italic;
        int savedTenths;
        bool savedBold;
    } cases[] = {
        {12, 700, false, 120, true},  {12, 800, false, 120, false}, {10, 600, true, 100, false},
        {16, 400, false, 160, false}, {20, 700, false, 160, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " pt, weight " << c.weight);
        int offeredMaximum = 0;
        QFont offered;
        view->SetFontChooser([&](QWidget*, const QFont& font, const QColor&, int maximum) {
            offeredMaximum = maximum;
            offered = font;
            QFont chosen(text("굴림"));
            chosen.setPointSizeF(c.points);
            chosen.setWeight(static_cast<QFont::Weight>(c.weight));
            chosen.setItalic(c.italic);
            chosen.setUnderline(true);
            return CWhisperView::FontChoice{chosen, QColor(10, 20, 30)};
        });
        sendCommand(*view, chat::kFontCommand);
        EXPECT_EQ(offeredMaximum, 16);
        const WhisperFontValues saved = WhisperFontInfo(configPath).Read();
        EXPECT_EQ(saved.size, c.savedTenths);
        EXPECT_EQ(saved.bold, c.savedBold);
        EXPECT_EQ(saved.italic, c.italic);
        EXPECT_TRUE(saved.underline);
        EXPECT_FALSE(saved.strikeOut);
        EXPECT_EQ(saved.color, SkinRgb(10, 20, 30));
        EXPECT_EQ(saved.face, text("굴림"));
        // The input writes in the font saved.
        EXPECT_EQ(view->GetInputEdit()->GetTextColor(), SkinRgb(10, 20, 30));
    }
    // A cancelled choice changes nothing.
    const WhisperFontValues before = WhisperFontInfo(configPath).Read();
    view->SetFontChooser(
        [](QWidget*, const QFont&, const QColor&, int) -> std::optional<CWhisperView::FontChoice> {
            return std::nullopt;
        });
    sendCommand(*view, chat::kFontCommand);
    EXPECT_EQ(WhisperFontInfo(configPath).Read(), before);
}

TEST_F(WhisperViewSkinTest, TheFontDialogSnapsALargerSizeBackToSixteenPointsAndOffersAColour) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({chattest::kPeerId}));
    ASSERT_NE(view, nullptr);
    const SkinColorRef before = view->GetInputEdit()->GetTextColor();
    ASSERT_NE(before, SkinRgb(200, 30, 40));
    std::optional<double> shownAfterTwenty;
    bool colourOffered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        QFont large = dialog->currentFont();
        large.setPointSize(20);
        dialog->setCurrentFont(large);
        shownAfterTwenty = dialog->currentFont().pointSizeF();
        // The colour sits with the other effects, beside underline and
        // strikeout.
        auto* colourButton = dialog->findChild<QPushButton*>(QStringLiteral("fontColourButton"));
        if (colourButton != nullptr && colourButton->parentWidget() != nullptr &&
            !colourButton->parentWidget()->findChildren<QCheckBox*>().isEmpty()) {
            QTimer::singleShot(0, [&] {
                auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                if (colours == nullptr)
                    return;
                colourOffered = colours->currentColor() == SkinColorToQColor(before);
                colours->setCurrentColor(QColor(200, 30, 40));
                colours->accept();
            });
            colourButton->click();
        }
        dialog->accept();
    });
    sendCommand(*view, chat::kFontCommand);
    ASSERT_TRUE(shownAfterTwenty.has_value()) << "no font dialog was shown";
    EXPECT_LE(*shownAfterTwenty, 16.0);
    EXPECT_TRUE(colourOffered) << "no colour dialog starting from the input's colour";
    const WhisperFontValues saved = WhisperFontInfo(configPath).Read();
    EXPECT_LE(saved.size, 160);
    EXPECT_EQ(saved.color, SkinRgb(200, 30, 40));
    EXPECT_EQ(view->GetInputEdit()->GetTextColor(), SkinRgb(200, 30, 40));

    // A colour dialog that is cancelled leaves the colour as it was.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        if (auto* colourButton =
                dialog->findChild<QPushButton*>(QStringLiteral("fontColourButton"))) {
            QTimer::singleShot(0, [] {
                if (auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget()))
                    colours->reject();
            });
            colourButton->click();
        }
        dialog->accept();
    });
    sendCommand(*view, chat::kFontCommand);
    EXPECT_EQ(WhisperFontInfo(configPath).Read().color, SkinRgb(200, 30, 40));
}

// The dialog lists the faces installed here: it starts on the face the input
// shows (a Windows face such as 굴림 shows through the Korean face), in the
// input's size, weight and effects.
TEST_F(WhisperViewSkinTest, TheFontDialogStartsOnTheFaceSizeAndEffectsTheInputShows) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({chattest::kPeerId}));
    ASSERT_NE(view, nullptr);
    CRichEditCtrlEx& input = *view->GetInputEdit();
    const struct {
        const char* face;
        int tenths;
        bool bold;
        bool italic;
        bool underline;
        bool strikeOut;
        const char* shownFace;
        int shownPoints;
    } cases[] = {
        {"굴림", 90, true, false, true, false, "Noto Sans CJK KR", 9},
        {"굴림", 120, true, true, false, true, "Noto Sans CJK KR", 12},
        {"Noto Sans CJK KR", 160, true, true, true, true, "Noto Sans CJK KR", 16},
        {"Noto Serif CJK KR", 100, false, false, true, true, "Noto Serif CJK KR", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.face << ", " << c.tenths << " tenths");
        input.SaveFontInfo(text(c.face), c.tenths, SkinRgb(1, 2, 3), c.strikeOut ? 1 : 0,
                           c.underline ? 1 : 0, c.bold ? 1 : 0, c.italic ? 1 : 0, 129);
        ASSERT_EQ(QFontInfo(input.document()->defaultFont()).family().toStdString(), c.shownFace);
        std::optional<QFont> started;
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFontDialog*>(window);
                if (dialog == nullptr || !dialog->isVisible())
                    continue;
                started = dialog->currentFont();
                dialog->reject();
            }
        });
        sendCommand(*view, chat::kFontCommand);
        ASSERT_TRUE(started.has_value()) << "no font dialog was shown";
        EXPECT_EQ(started->family().toStdString(), c.shownFace);
        EXPECT_EQ(started->pointSize(), c.shownPoints);
        EXPECT_EQ(started->bold(), c.bold);
        EXPECT_EQ(started->underline(), c.underline);
        EXPECT_EQ(started->strikeOut(), c.strikeOut);
        // A rejected dialog changes nothing.
        EXPECT_EQ(WhisperFontInfo(configPath).Read().face, text(c.face));
    }
}

TEST_F(WhisperViewSkinTest, FrameActivationFocusesTheInputOnceAndInputCanBeDisabled) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({chattest::kPeerId}));
    ASSERT_NE(view, nullptr);
    const struct {
        int state;
        bool activeAfter;
    } steps[] = {{0, false}, {1, true}, {2, true}, {7, true}, {0, false}, {2, true}, {0, false}};
    view->m_bFrameActive = false;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.state);
        view->OnFrameActivate(step.state);
        EXPECT_EQ(view->m_bFrameActive, step.activeAfter);
    }
    for (const auto& [message, enabled] : {std::pair{chat::UM_DISABLE_WHISPER_VIEW, false},
                                           std::pair{chat::UM_ENABLE_WHISPER_VIEW, true}}) {
        platform::sendMessage(view->handle(), message, 0, 0);
        EXPECT_EQ(view->GetInputEdit()->isEnabled(), enabled);
    }
    view->EnableInput(2);
    EXPECT_FALSE(view->GetInputEdit()->isEnabled());
}

}  // namespace
