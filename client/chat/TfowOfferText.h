#pragma once
// The texts of in-chat file offers: how one file is written into a progress
// control's description and into the offer packet, which file names may be
// offered and received, the size limit of the server and the summary of a
// finished offer. Stateless; thread-safe.
//
// The offer joins its fields with "::", ":" and "|" and knows no escape, so
// a name holding one of them (or a control character, which ends packet
// fields) would be read back as other fields: such files are not offered.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace chat {

// "name:size:sequence", one file of a control's description; the files of
// one control are joined by "::".
QString TfowControlPart(const QString& fileName, std::uint64_t size, int sequence);
inline const QString kTfowControlJoin = QStringLiteral("::");
// "number::name::size::sequence", one file of a "TFOW_Request"; the files
// are joined by "|".
QString TfowRequestPart(int number, const QString& fileName, std::uint64_t size, int sequence);
inline const QString kTfowRequestJoin = QStringLiteral("|");

// The name reads back as itself from an offer: no ":", "|" or control
// character, and not empty.
bool IsOfferableName(const QString& fileName);
// A name offered by a peer names one file directly inside `folder`: no
// separator, not "." or "..", no control character, nothing that would read
// as another field of the offer. The path inside the folder, or empty when
// the name is not such a plain name.
QString ReceivedTargetPath(const QString& folder, const QString& fileName);

// The byte limit of the server's MAX_FILE setting (megabytes); none when
// the setting is empty, not a number or not above 0.
std::optional<std::uint64_t> TfowSizeLimit(const QString& maxFileSetting);

// The summary of an offer whose files have all ended.
struct TfowSummaryLine {
    QString text;
    bool error = false;
};
inline const QString kTfowGenericFailure = QStringLiteral(
    "파일 전송의 일부 또는 전체가 사용자의 요청으로 취소(중단)되었거나, 파일을 전송(수신)할 수 "
    "없는 상태입니다.");
// `fileCount` files, `failed` the names of the failed ones under their peer,
// `peerName` the detail name of a peer id. Nothing for an offer of no file.
std::vector<TfowSummaryLine> TfowBatchSummary(
    int fileCount, const std::map<QString, QStringList>& failed,
    const std::function<QString(const QString&)>& peerName);

}  // namespace chat
