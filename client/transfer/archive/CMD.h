#pragma once
// The base of every archive item kind: the kind number, the file path, the
// loaded flag, and the operations that are the same for all kinds (among
// them saving to a text or document file).
//
// Not thread-safe: used by the thread that created it.

#include <QString>

#include "client/transfer/archive/IMD.h"

class CMD : public IMD {
public:
    CMD(const QString& path, int kind);
    ~CMD() override = default;

    bool Print(IPrinter* printer) override;
    bool SaveAs(const QString& target, QString& result) override;
    bool IsLoaded() const override;
    int GetKind() const override;
    QString GetFileTitle() const override;
    QString GetFilePath() const override;
    bool HasAttachments() const override;
    void SetFilePath(const QString& path) override;
    void SetLoaded(bool loaded) override;
    void GetPayloadRange(qint64& offset, qint64& length) const override;

protected:
    int m_nKind;
    QString m_strFilePath;
    bool m_bLoaded = false;

private:
    bool saveAsDocument(const QString& target, QString& result);
    bool saveAsText(const QString& target, QString& result);
};
