#pragma once
// A manager opened on a skin file written by the test, and the texts the
// readers report.

#include <QByteArray>
#include <QString>

#include "skin/CSkinManager.h"
#include "tests/skin/SkinTestFolder.h"

class SkinReaderFixture : public SkinTestFolder {
protected:
    static constexpr const char* kSkin = "01";

    // The six placement properties with these values.
    static QByteArray placement(int x = 1, int y = 2, int x2 = 3, int y2 = 4, int width = 50,
                                int height = 20) {
        return QByteArray("<property name='visible' value='true'/>") +
               "<property name='offset_x' value='" + QByteArray::number(x) + "'/>" +
               "<property name='offset_y' value='" + QByteArray::number(y) + "'/>" +
               "<property name='offset_x2' value='" + QByteArray::number(x2) + "'/>" +
               "<property name='offset_y2' value='" + QByteArray::number(y2) + "'/>" +
               "<property name='size' width='" + QByteArray::number(width) + "' height='" +
               QByteArray::number(height) + "'/>";
    }

    // <tag name='name'>placement + properties</tag>
    static QByteArray element(const char* tag, const char* name, const QByteArray& properties) {
        return QByteArray("<") + tag + " name=\"" + name + "\">" + placement() + properties + "</" +
               tag + ">";
    }

    void openBody(const QByteArray& body) {
        writeFile(kSkin, "Test.xml", "<skin>" + body + "</skin>");
        QString error;
        ASSERT_TRUE(manager_.Open(kSkin, "Test.xml", error)) << error.toStdString();
    }

    QString imageFolder() const { return skinFolder(kSkin); }

    // The parse error text of a reader, word being "Kind(name)" or "Kind".
    static QString parseError(const QString& word) {
        return QStringLiteral("스킨 파일을 읽을 수 없습니다(분석 오류[%1]).").arg(word);
    }

    CSkinManager manager_;
};
