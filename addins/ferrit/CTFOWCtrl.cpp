#include "addins/ferrit/CTFOWCtrl.h"

#include <algorithm>
#include <atomic>

#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include "addins/ferrit/TfowDescription.h"
#include "addins/ferrit/TfowSizeText.h"
#include "platform/FontFaces.h"

// Outside any namespace, as the resource initialiser requires.
static void InitFerritResources() {
    Q_INIT_RESOURCE(ferrit);
}

namespace {

std::atomic<int> g_liveControls{0};

const QColor kTextColour(102, 102, 102);
const QColor kProgressColour(0, 255, 0);
constexpr int kLineWidth = 400;
constexpr int kIconSize = 16;
constexpr int kIconAdvance = 18;

// A rectangle as left, top and exclusive right and bottom.
QRect EdgeRect(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

void DrawLine(QPainter& painter, const QRect& rect, const QString& text) {
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    painter.setPen(kTextColour);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// A black outline around a white inside, both within `rect`, as a drawing
// context's default pen and brush draw it.
void DrawFrame(QPainter& painter, const QRect& rect) {
    if (rect.width() < 1 || rect.height() < 1)
        return;
    painter.setPen(Qt::black);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void DrawProgressBar(QPainter& painter, const QRect& rect, int percent, const QString& text) {
    DrawFrame(painter, rect);
    if (percent > 0) {
        const int left = rect.left() + 1;
        const int right = int(double(rect.width() - 2) / 100.0 * percent + left);
        const QRect bar = EdgeRect(left, rect.top() + 1, right, rect.top() + rect.height() - 1);
        if (bar.isValid())
            painter.fillRect(bar, kProgressColour);
    }
    DrawLine(painter, rect, text);
}

// Draws the icon at the start of the line; returns how far the text after
// it starts (0 without an icon).
int DrawLeadingIcon(QPainter& painter, const QIcon& icon, const QRect& line) {
    if (icon.isNull())
        return 0;
    icon.paint(&painter, QRect(line.topLeft(), QSize(kIconSize, kIconSize)));
    return kIconAdvance;
}

QRect RestOfLine(const QRect& line, int advance) {
    return EdgeRect(line.left() + advance, line.top(), line.left() + line.width(),
                    line.top() + line.height());
}

}  // namespace

CTFOWCtrl::CTFOWCtrl() {
    InitFerritResources();
    m_icon = QIcon(QStringLiteral(":/ferrit/TFOWCtrl.png"));
    m_font.setFamilies(platform::withKoreanFallbacks(QStringLiteral("돋움")));
    m_font.setPixelSize(12);
    m_font.setWeight(QFont::Normal);
    ++g_liveControls;
}

CTFOWCtrl::~CTFOWCtrl() {
    --g_liveControls;
}

int CTFOWCtrl::LiveCount() {
    return g_liveControls.load();
}

void CTFOWCtrl::Initialize(const QString& peerName, int mode, const QString& description) {
    {
        std::lock_guard lock(m_cs);
        m_strUserName = peerName;
        m_nState = State::Waiting;
        m_bReceiving = mode != 1;
        m_entries.clear();
        m_nTotal = 0;
        for (const TfowDescriptionEntry& parsed : ParseTfowDescription(description)) {
            m_entries.push_back({parsed.fileName, parsed.size, parsed.sequenceIndex});
            m_nTotal += parsed.size;
        }
    }
    RequestRedraw();
}

CTFOWCtrl::Entry* CTFOWCtrl::FindEntry(int sequenceIndex) {
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.sequenceIndex == sequenceIndex;
    });
    return found == m_entries.end() ? nullptr : &*found;
}

void CTFOWCtrl::Update(int sequenceIndex, const QString& newFileName) {
    {
        std::lock_guard lock(m_cs);
        if (Entry* entry = FindEntry(sequenceIndex))
            entry->fileName = newFileName;
    }
    RequestRedraw();
}

void CTFOWCtrl::StartTransmission(int sequenceIndex) {
    {
        std::lock_guard lock(m_cs);
        if (Entry* entry = FindEntry(sequenceIndex)) {
            entry->state = EntryState::Transmitting;
            entry->percent = 0;
            if (m_nState == State::Waiting)
                m_nState = State::Started;
        }
    }
    RequestRedraw();
}

void CTFOWCtrl::TransmissionCompleted(int sequenceIndex, int value) {
    {
        std::lock_guard lock(m_cs);
        auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
            return entry.sequenceIndex == sequenceIndex && entry.state != EntryState::Completed;
        });
        if (found != m_entries.end()) {
            found->state = EntryState::Completed;
            found->result = value == 1 ? Result::Succeeded : Result::Cancelled;
            const bool allComplete = std::all_of(
                m_entries.begin(), m_entries.end(),
                [](const Entry& entry) { return entry.state == EntryState::Completed; });
            if (allComplete)
                m_nState = State::AllComplete;
        }
    }
    RequestRedraw();
}

void CTFOWCtrl::UpdateTransmission(int sequenceIndex, int percent) {
    {
        std::lock_guard lock(m_cs);
        auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
            return entry.sequenceIndex == sequenceIndex && entry.state == EntryState::Transmitting;
        });
        if (found != m_entries.end())
            found->percent = percent;
    }
    RequestRedraw();
}

void CTFOWCtrl::SetViewSink(std::function<void()> onViewChange) {
    m_viewSink = std::move(onViewChange);
}

void CTFOWCtrl::RequestRedraw() {
    if (m_viewSink)
        m_viewSink();
}

std::vector<CTFOWCtrl::Entry> CTFOWCtrl::Entries() const {
    std::lock_guard lock(m_cs);
    return m_entries;
}

int CTFOWCtrl::OverallPercent() const {
    std::lock_guard lock(m_cs);
    int sum = 0;
    for (const Entry& entry : m_entries) {
        if (entry.size == 0)
            continue;
        sum += int(entry.percent / (double(m_nTotal) / double(entry.size)));
    }
    if (sum < 0)
        return 0;
    return sum >= 100 ? 99 : sum;
}

void CTFOWCtrl::CountResults(int& done, int& cancelled) const {
    std::lock_guard lock(m_cs);
    done = 0;
    cancelled = 0;
    for (const Entry& entry : m_entries) {
        if (entry.result == Result::Succeeded)
            ++done;
        if (entry.result == Result::Cancelled)
            ++cancelled;
    }
}

void CTFOWCtrl::Draw(QPainter& painter, const QRect& bounds) {
    painter.save();
    painter.setClipRect(bounds, Qt::IntersectClip);
    painter.setFont(m_font);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(Qt::white);

    const int left = bounds.left();
    const int top = bounds.top();
    const int right = std::min(left + bounds.width(), left + kLineWidth);
    const QRect line1 = EdgeRect(left, top, right, top + 16);
    const QRect line2 = EdgeRect(left, top + 17, right, top + 33);

    const std::vector<Entry> entries = Entries();
    if (entries.size() == 1) {
        DrawOneEntry(painter, entries.front(), line1, line2);
    } else if (entries.size() > 1) {
        DrawSeveralEntries(painter, line1);
    }
    painter.restore();
}

QString CTFOWCtrl::SingleEntryFinalText(Result result) const {
    if (result == Result::Succeeded) {
        return (m_bReceiving ? QStringLiteral("%1 님으로부터 전송을 완료했습니다.")
                             : QStringLiteral("%1 님에게 전송을 완료했습니다."))
            .arg(m_strUserName);
    }
    if (result == Result::Cancelled) {
        return (m_bReceiving ? QStringLiteral("%1 님으로부터 전송이 취소(중단) 되었습니다.")
                             : QStringLiteral("%1 님에게 전송이 취소(중단) 되었습니다."))
            .arg(m_strUserName);
    }
    return {};
}

void CTFOWCtrl::DrawOneEntry(QPainter& painter, const Entry& entry, const QRect& line1,
                             const QRect& line2) {
    const QIcon icon = QFileIconProvider().icon(QFileInfo(entry.fileName));
    const int advance = DrawLeadingIcon(painter, icon, line1);
    DrawLine(painter, RestOfLine(line1, advance),
             QStringLiteral(" %1 (%2)").arg(entry.fileName, TfowSizeText(entry.size)));

    switch (m_nState) {
        case State::Waiting:
            DrawFrame(painter, line2);
            DrawLine(painter, line2,
                     (m_bReceiving ? QStringLiteral("상대방(%1)이 수락을 기다리는 중입니다")
                                   : QStringLiteral("상대방(%1)의 수락을 기다리는 중입니다"))
                         .arg(m_strUserName));
            break;
        case State::Started:
            DrawProgressBar(painter, line2, entry.percent,
                            QStringLiteral(" %1 %(%2)").arg(entry.percent).arg(m_strUserName));
            break;
        case State::AllComplete:
            DrawLine(painter, line2, SingleEntryFinalText(entry.result));
            break;
    }
}

void CTFOWCtrl::DrawSeveralEntries(QPainter& painter, const QRect& line1) {
    const QRect rest = RestOfLine(line1, DrawLeadingIcon(painter, m_icon, line1));
    const QString sizeText = TfowSizeText(m_nTotal);
    switch (m_nState) {
        case State::Waiting:
            DrawFrame(painter, rest);
            DrawLine(painter, rest, QStringLiteral(" %1(%2)").arg(m_strUserName, sizeText));
            break;
        case State::Started: {
            const int percent = OverallPercent();
            DrawProgressBar(painter, rest, percent,
                            QStringLiteral(" %1(%2) %3 %")
                                .arg(m_strUserName, sizeText, QString::number(percent)));
            break;
        }
        case State::AllComplete: {
            int done = 0;
            int cancelled = 0;
            CountResults(done, cancelled);
            QString text;
            if (done >= 1 && cancelled == 0) {
                text = QStringLiteral(" %1 님에게 전송을 완료했습니다.");
            } else if (done == 0 && cancelled >= 1) {
                text = QStringLiteral(" %1 님에게 전송이 취소(중단) 되었습니다.");
            } else {
                text = QStringLiteral(" %1 님에게 전송이 일부 취소(중단) 되었습니다.");
            }
            DrawLine(painter, rest, text.arg(m_strUserName));
            break;
        }
    }
}
