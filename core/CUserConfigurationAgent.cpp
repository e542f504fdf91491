#include "core/CUserConfigurationAgent.h"

#include <algorithm>

#include <QFile>
#include <QSaveFile>

#include "core/CDBEmulator.h"
#include "core/CUtil.h"
#include "core/LeadingDecimal.h"
#include "core/PlainName.h"
#include "core/TextCipher.h"
#include "platform/Cp949Codec.h"

using platform::Cp949Codec;

namespace {

const QString kFieldSeparator = QStringLiteral("||");
constexpr QChar kStateSeparator = u'|';
const QString kFileExtension = QStringLiteral("cfg");
const QString kUseSmsKey = QStringLiteral("USE_SMS");
const QString kSmsEnabled = QStringLiteral("Y");
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

constexpr int kLineCount = 5;
// Fields of the answer line before the answer text.
constexpr int kAnswerFieldCount = 10;

bool SmsEnabled() {
    return CDBEmulator::Instance().GetConfigurationInfo(kUseSmsKey) == kSmsEnabled;
}

QString WithoutLineEnds(QString line) {
    line.remove(u'\r');
    line.remove(u'\n');
    return line;
}

// A group name that holds a line break or NUL cannot be kept in its line.
bool FitsInALine(const QString& text) {
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(u'\0'));
}

// What the writer puts after a group's last "|": "%d".
bool IsWrittenNumber(QStringView text) {
    if (text.startsWith(u'-'))
        text = text.mid(1);
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString Flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString ExactlyOne(int value) {
    return Flag(value == 1);
}

// Where the text after the count-th separator starts, or -1.
qsizetype AfterSeparators(const QString& line, int count) {
    qsizetype position = 0;
    for (int found = 0; found < count; ++found) {
        const qsizetype at = line.indexOf(kFieldSeparator, position);
        if (at < 0)
            return -1;
        position = at + kFieldSeparator.size();
    }
    return position;
}

}  // namespace

bool CUserConfigurationAgent::ByStoredBytes::operator()(const QString& a, const QString& b) const {
    const QByteArray bytesA = Cp949Codec::encode(a);
    const QByteArray bytesB = Cp949Codec::encode(b);
    if (bytesA != bytesB)
        return bytesA < bytesB;
    // Two names that the code page cannot tell apart stay two groups.
    return a < b;
}

CUserConfigurationAgent& CUserConfigurationAgent::Instance() {
    static CUserConfigurationAgent agent;
    return agent;
}

QString CUserConfigurationAgent::FilePathFor(const QString& userId) {
    return CUtil::GetUserDataFolder() + PlainName(userId) + u'.' + kFileExtension;
}

bool CUserConfigurationAgent::Load(const QString& userId) {
    const bool smsEnabled = SmsEnabled();
    std::lock_guard guard(lock_);
    ResetLocked(smsEnabled);
    if (userId.isEmpty())
        return false;
    userId_ = userId;

    QFile file(FilePathFor(userId));
    if (!file.open(QIODevice::ReadOnly))
        return true;
    QString lines[kLineCount];
    bool read[kLineCount] = {};
    for (int i = 0; i < kLineCount && !file.atEnd(); ++i) {
        lines[i] = WithoutLineEnds(Cp949Codec::decode(file.readLine()));
        read[i] = true;
    }

    listFilter_ = read[0] && lines[0] == QLatin1String("1");
    if (read[1] && !lines[1].isEmpty())
        ReadGroupStates(lines[1]);
    if (read[3] && !lines[3].isEmpty() && smsEnabled)
        ReadSmsTexts(lines[3]);
    if (read[4] && !lines[4].isEmpty())
        ReadAnswer(lines[4]);
    return true;
}

void CUserConfigurationAgent::ReadGroupStates(const QString& line) {
    QStringList pieces;
    CUtil::SplitString(line, kFieldSeparator, pieces, true);
    // A name that holds "||" (or ends with "|") spans several pieces: they
    // are joined until the text ends with "|<number>", as every entry does.
    QString entry;
    bool pending = false;
    for (const QString& piece : pieces) {
        entry = pending ? entry + kFieldSeparator + piece : piece;
        const qsizetype bar = entry.lastIndexOf(kStateSeparator);
        if (bar < 0 || !IsWrittenNumber(QStringView(entry).mid(bar + 1))) {
            pending = true;
            continue;
        }
        pending = false;
        const QString name = entry.left(bar);
        if (!name.isEmpty())
            groupStates_.emplace(name, leadingDecimal(entry.mid(bar + 1)));
    }
}

void CUserConfigurationAgent::ReadSmsTexts(const QString& line) {
    QString plain;
    if (!SeedDecryptString(line, plain) || plain.isEmpty())
        return;
    CUtil::SplitString(plain, kFieldSeparator, smsTexts_, false);
}

void CUserConfigurationAgent::ReadAnswer(const QString& line) {
    QString plain;
    if (!SeedDecryptString(line, plain) || plain.isEmpty())
        return;
    QStringList pieces;
    CUtil::SplitString(plain, kFieldSeparator, pieces, true);
    if (pieces.size() < kAnswerFieldCount)
        return;
    awayAnswer_ = pieces[0] == QLatin1String("1");
    busyAnswer_ = pieces[1] == QLatin1String("1");
    font_.face = pieces[2];
    font_.size = leadingDecimal(pieces[3]);
    font_.colour = leadingDecimal(pieces[4]);
    font_.strikeOut = leadingDecimal(pieces[5]);
    font_.underline = leadingDecimal(pieces[6]);
    font_.bold = leadingDecimal(pieces[7]);
    font_.italic = leadingDecimal(pieces[8]);
    font_.charset = static_cast<std::uint8_t>(leadingDecimal(pieces[9]));
    // The text is the whole rest of the line, "||" and all.
    const qsizetype textStart = AfterSeparators(plain, kAnswerFieldCount);
    answerText_ =
        pieces.size() > kAnswerFieldCount && textStart >= 0 ? plain.mid(textStart) : QString();
}

bool CUserConfigurationAgent::Save() {
    const bool smsEnabled = SmsEnabled();
    std::lock_guard guard(lock_);
    if (userId_.isEmpty())
        return false;
    // Written aside and renamed into place, so a failed write keeps the old file.
    QSaveFile file(FilePathFor(userId_));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray bytes = FileBytes(smsEnabled);
    return file.write(bytes) == bytes.size() && file.commit();
}

QByteArray CUserConfigurationAgent::FileBytes(bool smsEnabled) const {
    QString smsLine;
    if (smsEnabled && !smsTexts_.isEmpty())
        SeedEncryptString(smsTexts_.join(kFieldSeparator), smsLine);
    QString answerLine;
    SeedEncryptString(AnswerLine(), answerLine);

    const QString lines[kLineCount] = {Flag(listFilter_), GroupStatesLine(), QString(), smsLine,
                                       answerLine};
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Cp949Codec::encode(line) + kLineEnd;
    return bytes;
}

QString CUserConfigurationAgent::GroupStatesLine() const {
    QString line;
    for (const auto& [name, state] : groupStates_) {
        if (FitsInALine(name))
            line += name + kStateSeparator + QString::number(state) + kFieldSeparator;
    }
    return line;
}

QString CUserConfigurationAgent::AnswerLine() const {
    const QStringList fields = {Flag(awayAnswer_),
                                Flag(busyAnswer_),
                                font_.face,
                                QString::number(font_.size),
                                QString::number(font_.colour),
                                QString::number(font_.strikeOut),
                                QString::number(font_.underline),
                                QString::number(font_.bold),
                                QString::number(font_.italic),
                                QString::number(font_.charset),
                                answerText_};
    return fields.join(kFieldSeparator);
}

bool CUserConfigurationAgent::IsLoaded() {
    std::lock_guard guard(lock_);
    return !userId_.isEmpty();
}

void CUserConfigurationAgent::Reset() {
    const bool smsEnabled = SmsEnabled();
    std::lock_guard guard(lock_);
    ResetLocked(smsEnabled);
}

void CUserConfigurationAgent::ResetLocked(bool smsEnabled) {
    userId_.clear();
    listFilter_ = false;
    groupStates_.clear();
    if (smsEnabled)
        smsTexts_.clear();
    answerText_.clear();
    busyAnswer_ = false;
    awayAnswer_ = false;
}

bool CUserConfigurationAgent::GetListFilter() {
    std::lock_guard guard(lock_);
    return listFilter_;
}

void CUserConfigurationAgent::SetListFilter(bool on) {
    std::lock_guard guard(lock_);
    listFilter_ = on;
}

int CUserConfigurationAgent::GetUserValue(const QString& groupName) {
    std::lock_guard guard(lock_);
    const auto found = groupStates_.find(groupName);
    return found == groupStates_.end() ? kGroupCollapsed : found->second;
}

void CUserConfigurationAgent::SetUserValue(const QString& groupName, int state) {
    std::lock_guard guard(lock_);
    groupStates_[groupName] = state;
}

QString CUserConfigurationAgent::GetText() {
    std::lock_guard guard(lock_);
    return answerText_;
}

void CUserConfigurationAgent::SetText(const QString& text) {
    std::lock_guard guard(lock_);
    answerText_ = text;
}

bool CUserConfigurationAgent::GetFlagA() {
    std::lock_guard guard(lock_);
    return busyAnswer_;
}

void CUserConfigurationAgent::SetFlagA(bool on) {
    std::lock_guard guard(lock_);
    busyAnswer_ = on;
}

bool CUserConfigurationAgent::GetFlagB() {
    std::lock_guard guard(lock_);
    return awayAnswer_;
}

void CUserConfigurationAgent::SetFlagB(bool on) {
    std::lock_guard guard(lock_);
    awayAnswer_ = on;
}

CUserConfigurationAgent::FontInfo CUserConfigurationAgent::GetFontInfo() {
    std::lock_guard guard(lock_);
    return font_;
}

void CUserConfigurationAgent::SetFontInfo(const FontInfo& font) {
    std::lock_guard guard(lock_);
    font_ = font;
}

QString CUserConfigurationAgent::FormatFontInfo() {
    std::lock_guard guard(lock_);
    const unsigned long colour = static_cast<std::uint32_t>(font_.colour);
    return ExactlyOne(font_.bold) + ExactlyOne(font_.italic) + ExactlyOne(font_.strikeOut) +
           ExactlyOne(font_.underline) +
           QString::asprintf("%05d%010lu%06d", font_.size, colour, int{font_.charset}) + font_.face;
}
