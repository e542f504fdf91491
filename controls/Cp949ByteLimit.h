#pragma once
// An input limit counted in code page 949 bytes, as the text travels: a key
// or a paste that would pass the limit is refused, a text within it is
// accepted as it stands. Set on a line edit (QLineEdit::setValidator).
// User-interface thread only.

#include <QValidator>

class Cp949ByteLimit : public QValidator {
public:
    Cp949ByteLimit(int maxBytes, QObject* parent);

    State validate(QString& input, int& position) const override;

private:
    int m_maxBytes;
};
