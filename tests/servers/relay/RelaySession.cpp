#include "tests/servers/relay/RelaySession.h"

#include <QTcpSocket>

#include "platform/Cp949Codec.h"
#include "tests/servers/messenger/SplitWriter.h"
#include "tests/servers/relay/RelayBook.h"
#include "tests/servers/relay/RelayListener.h"

namespace relayserver {
namespace {

using Kind = RelayOpener::Kind;

constexpr char kFinish[] = "finish\f";
constexpr qsizetype kBase64GroupLength = 24;
// While the other end of a joined pair has this much still to write, the
// relay stops reading, so a fast sender cannot fill its memory.
constexpr qint64 kPipeHighWater = 1024 * 1024;
constexpr qint64 kPipeReadBuffer = 256 * 1024;

QByteArray withoutPrefix(const QByteArray& packet) {
    return packet.startsWith(kHttpPrefix) ? packet.mid(qstrlen(kHttpPrefix)) : packet;
}

QByteArray packet(const QByteArrayList& fields) {
    return fields.join(kFieldEnd) + kPacketEnd;
}

}  // namespace

RelaySession::RelaySession(QTcpSocket* socket, int index, RelayListener& listener,
                           const RelaySettings& settings)
    : socket_(socket),
      index_(index),
      listener_(listener),
      settings_(settings),
      writer_(new messengerserver::SplitWriter(*socket, settings.split, this)) {
    socket_->setParent(this);
    // Small pieces of a split write must leave at once, not wait for more.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    quiet_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        if (step_ == Step::Opener)
            readOpener(true);
        else if (step_ == Step::KeepingAttachment)
            attachmentUploadEnded();
    });
    connect(socket_, &QTcpSocket::readyRead, this, &RelaySession::readClient);
    connect(socket_, &QTcpSocket::disconnected, this, &RelaySession::clientGone);
    if (socket_->bytesAvailable() > 0)
        readClient();
}

void RelaySession::sendScripted(const QByteArray& bytes) {
    listener_.book().appendSent(index_, bytes);
    writer_->write(bytes);
}

void RelaySession::closeWhenWritten() {
    writer_->closeWhenWritten();
}

void RelaySession::changeSettings(const SettingsEdit& edit) {
    edit(settings_);
    writer_->setSplit(settings_.split);
}

void RelaySession::answer(const QByteArray& bytes) {
    if (settings_.silent)
        return;
    listener_.book().appendSent(index_, bytes);
    writer_->write(bytes);
}

void RelaySession::answerWord(const char* word) {
    answer(packet({word}));
}

// The bytes are recorded after they were acted on, so a test that has seen
// them also sees what they did.
void RelaySession::readClient() {
    if (step_ == Step::Piping && partner_ && partner_->socket_->bytesToWrite() > kPipeHighWater)
        return;
    const QByteArray bytes = socket_->readAll();
    if (bytes.isEmpty())
        return;
    if (!settings_.silent)
        actOn(bytes);
    listener_.book().appendReceived(index_, bytes);
}

void RelaySession::clientGone() {
    quiet_.stop();
    // A sender that closes after its "finish" has ended its upload too.
    if (step_ == Step::KeepingAttachment && buffer_.endsWith(kFinish))
        attachmentUploadEnded();
    // What a joined client sent last still goes to its partner.
    if (step_ == Step::Piping) {
        const QByteArray rest = socket_->readAll();
        if (!rest.isEmpty()) {
            if (!settings_.silent)
                actOn(rest);
            listener_.book().appendReceived(index_, rest);
        }
        if (partner_)
            partner_->closeWhenWritten();
    }
    emit ended(this);
}

void RelaySession::actOn(const QByteArray& bytes) {
    switch (step_) {
        case Step::Opener:
            buffer_.append(bytes);
            readOpener(false);
            break;
        case Step::WaitingForPartner:
            buffer_.append(bytes);
            break;
        case Step::Piping:
            if (partner_)
                partner_->pipe(bytes);
            break;
        case Step::KeepingText:
            keepText(bytes);
            break;
        case Step::KeepingReceipt:
            keepReceipt(bytes);
            break;
        case Step::KeepingPicture:
            keepPicture(bytes);
            break;
        case Step::KeepingAttachment:
            keepAttachment(bytes);
            break;
        case Step::AttachmentReady:
        case Step::SendingAttachment:
        case Step::HandedOutHeader:
        case Step::HandedOutText:
            readLines(bytes);
            break;
        case Step::Done:
            break;
    }
}

// "hi" and "hello" end with a form feed and are taken at once; any other
// opener has no end mark and is taken when the client has gone quiet, since
// it sends nothing more before the relay answers.
void RelaySession::readOpener(bool clientWentQuiet) {
    const bool prefixSeen = buffer_.startsWith(kHttpPrefix);
    const QByteArray rest = prefixSeen ? buffer_.mid(qstrlen(kHttpPrefix)) : buffer_;
    const qsizetype end = rest.indexOf(kPacketEnd);
    if (end >= 0) {
        const QByteArray line = rest.left(end);
        takeOpener(prefixSeen, line, RelayOpener::parseTerminated(line), rest.mid(end + 1));
    } else if (!clientWentQuiet) {
        quiet_.start(settings_.quietMs);
    } else {
        takeOpener(prefixSeen, rest, RelayOpener::parseUnterminated(rest), {});
    }
}

void RelaySession::takeOpener(bool prefixSeen, const QByteArray& opener, RelayOpener parsed,
                              const QByteArray& after) {
    quiet_.stop();
    buffer_.clear();
    listener_.book().setOpener(index_, prefixSeen, opener, parsed.kind);
    if (parsed.kind == Kind::Unknown || prefixSeen != settings_.httpPrefixExpected) {
        refuse();
        return;
    }
    opener_ = parsed;
    start(parsed, after);
}

void RelaySession::start(const RelayOpener& opener, const QByteArray& after) {
    switch (opener.kind) {
        case Kind::Hi:
            step_ = Step::WaitingForPartner;
            buffer_ = after;
            {
                const quint32 number = listener_.welcome(*this);
                answer(packet({"welcome", QByteArray::number(number)}));
                listener_.toldWelcome(number, *this);
                break;
            }
        case Kind::Hello:
            buffer_ = after;
            if (!listener_.join(*this, static_cast<quint32>(opener.number)))
                refuse();
            break;
        case Kind::StoreFiles:
        case Kind::StoreNote:
            step_ = Step::KeepingText;
            answerWord("ready");
            break;
        case Kind::Receipt:
            step_ = Step::KeepingReceipt;
            answerWord("ready");
            if (opener.number == 0)
                keepReceipt({});
            break;
        case Kind::PictureUpperP:
        case Kind::PictureLowerP:
            step_ = Step::KeepingPicture;
            answerWord("ready");
            break;
        case Kind::PutAttachment:
            step_ = Step::KeepingAttachment;
            answerWord("ready");
            break;
        case Kind::GetAttachment:
            startAttachmentDownload(opener.key, opener.name);
            break;
        case Kind::GetStored:
            startHandOut(opener.user);
            break;
        case Kind::Unknown:
            refuse();
            break;
    }
}

void RelaySession::joinAsSender(RelaySession& partner) {
    partner_ = &partner;
    step_ = Step::Piping;
    socket_->setReadBufferSize(kPipeReadBuffer);
    connect(partner.socket_, &QTcpSocket::bytesWritten, this, &RelaySession::readClient);
    answerWord("type");
    const QByteArray early = std::exchange(buffer_, {});
    if (!early.isEmpty())
        partner.pipe(early);
}

void RelaySession::joinAsReceiver(RelaySession& partner) {
    partner_ = &partner;
    step_ = Step::Piping;
    socket_->setReadBufferSize(kPipeReadBuffer);
    connect(partner.socket_, &QTcpSocket::bytesWritten, this, &RelaySession::readClient);
    const QByteArray early = std::exchange(buffer_, {});
    if (!early.isEmpty())
        partner.pipe(early);
}

void RelaySession::pipe(const QByteArray& bytes) {
    if (settings_.silent)
        return;
    listener_.book().appendSent(index_, bytes);
    writer_->write(bytes);
}

void RelaySession::refuse() {
    listener_.book().setRefused(index_);
    finish();
}

// The close waits for the event loop, so the read that led here is recorded
// before the client can see the connection end.
void RelaySession::finish() {
    step_ = Step::Done;
    quiet_.stop();
    QMetaObject::invokeMethod(writer_, &messengerserver::SplitWriter::closeWhenWritten,
                              Qt::QueuedConnection);
}

// Base64 holds no form feed, so the first one ends the item.
void RelaySession::keepText(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf(kPacketEnd);
    buffer_.append(end < 0 ? bytes : bytes.left(end));
    if (end >= 0) {
        RelayItem item;
        item.recipient = opener_.user;
        item.extension =
            opener_.kind == Kind::StoreNote ? QStringLiteral("rmb") : QStringLiteral("rfb");
        item.text = buffer_;
        item.announced = opener_.number;
        item.due = opener_.due;
        item.fromSession = index_;
        listener_.keep(item);
        finish();
        return;
    }
    const bool wholeGroups = buffer_.size() % kBase64GroupLength == 0 && buffer_.endsWith("==");
    if (wholeGroups && buffer_.size() > acknowledgedText_) {
        acknowledgedText_ = buffer_.size();
        if (settings_.okWithCount)
            answer(packet({"ok", QByteArray::number(buffer_.size())}));
        else
            answerWord("ok");
    }
}

void RelaySession::keepReceipt(const QByteArray& bytes) {
    buffer_.append(bytes);
    if (static_cast<quint64>(buffer_.size()) < opener_.number)
        return;
    RelayItem item;
    item.recipient = opener_.user;
    item.extension = QStringLiteral("rchk");
    item.text = buffer_.left(static_cast<qsizetype>(opener_.number));
    item.announced = opener_.number;
    item.fromSession = index_;
    listener_.keep(item);
    finish();
}

void RelaySession::keepPicture(const QByteArray& bytes) {
    buffer_.append(bytes);
    const auto size = static_cast<qsizetype>(opener_.number);
    if (buffer_.size() < size) {
        answerWord("ok");
        return;
    }
    const QByteArray tail = buffer_.mid(size);
    if (tail.size() < qsizetype(qstrlen(kFinish)) && QByteArray(kFinish).startsWith(tail))
        return;
    if (tail != kFinish) {
        refuse();
        return;
    }
    RelayPicture picture;
    picture.user = opener_.user;
    picture.upperP = opener_.kind == Kind::PictureUpperP;
    picture.bytes = buffer_.left(size);
    picture.fromSession = index_;
    listener_.book().keepPicture(picture);
    finish();
}

void RelaySession::keepAttachment(const QByteArray& bytes) {
    buffer_.append(bytes);
    if (buffer_.endsWith(kFinish)) {
        quiet_.start(settings_.quietMs);
        return;
    }
    quiet_.stop();
    answerWord("ok");
}

void RelaySession::attachmentUploadEnded() {
    RelayAttachment attachment;
    attachment.key = opener_.key;
    attachment.name = opener_.name;
    attachment.bytes = buffer_.chopped(qstrlen(kFinish));
    attachment.fromSession = index_;
    listener_.book().keepAttachment(attachment);
    finish();
}

void RelaySession::startAttachmentDownload(const QString& key, const QString& name) {
    const std::optional<QByteArray> bytes = listener_.book().attachment(key, name);
    if (!bytes) {
        answerWord("no");
        finish();
        return;
    }
    outgoing_ = *bytes;
    step_ = Step::AttachmentReady;
    answer(packet({"ready", "0", QByteArray::number(outgoing_.size())}));
}

void RelaySession::startHandOut(const QString& user) {
    const std::optional<RelayItem> item = listener_.book().handOut(user, listener_.now(), index_);
    if (!item) {
        answerWord("no");
        finish();
        return;
    }
    outgoing_ = item->text;
    step_ = Step::HandedOutHeader;
    answer(
        packet({platform::Cp949Codec::encode(item->name), QByteArray::number(item->text.size())}));
}

void RelaySession::readLines(const QByteArray& bytes) {
    buffer_.append(bytes);
    qsizetype end = -1;
    while (step_ != Step::Done && (end = buffer_.indexOf(kPacketEnd)) >= 0) {
        const QByteArray line = buffer_.left(end);
        buffer_.remove(0, end + 1);
        listener_.book().appendLine(index_, line);
        actOnLine(withoutPrefix(line));
    }
}

void RelaySession::actOnLine(const QByteArray& line) {
    const QByteArrayList fields = line.split(kFieldEnd);
    switch (step_) {
        case Step::AttachmentReady:
            if (line != "ready") {
                refuse();
                return;
            }
            step_ = Step::SendingAttachment;
            sendNextPiece();
            break;
        case Step::SendingAttachment: {
            const std::optional<quint64> counted =
                fields.size() == 2 && fields[0] == "ok" ? relayDecimal(fields[1]) : std::nullopt;
            if (counted && *counted >= static_cast<quint64>(dataSent_))
                sendNextPiece();
            break;
        }
        case Step::HandedOutHeader:
            if (line != "ok\t0") {
                refuse();
                return;
            }
            step_ = Step::HandedOutText;
            sendData(outgoing_ + kFinish);
            break;
        default:
            break;
    }
}

void RelaySession::sendNextPiece() {
    if (dataSent_ >= outgoing_.size())
        return;
    sendData(outgoing_.mid(dataSent_, settings_.pieceSize));
}

void RelaySession::sendData(const QByteArray& bytes) {
    QByteArray allowed = bytes;
    const bool cut = settings_.dataCut >= 0 && dataSent_ + bytes.size() > settings_.dataCut;
    if (cut)
        allowed.truncate(std::max<qint64>(0, settings_.dataCut - dataSent_));
    dataSent_ += allowed.size();
    if (!allowed.isEmpty())
        answer(allowed);
    if (cut)
        finish();
}

}  // namespace relayserver
