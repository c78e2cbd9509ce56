#pragma once

// A one-line field that holds only a number. Keys are filtered as they are
// typed; text that arrives otherwise (a paste, a drop, code) is cleaned of
// the characters the field does not accept and its value is pulled inside
// the bounds at once; leaving the field pulls a typed value inside them too.
// Switches allow a decimal point and a leading sign. An empty field stays
// empty and stands for no value.

#include <optional>

#include <QLineEdit>

#include "logic/NumbFieldFilter.h"

class NumbField : public QLineEdit
{
    Q_OBJECT
public:
    explicit NumbField(QWidget *parent = nullptr);

    void open();

    bool blocktextchange = false;
    bool IntegersOnly = false;
    bool PlusMinusAllowed = false;
    qint64 maxvalue = NumbFieldFilter::kDefaultMaxValue;
    qint64 minvalue = 0;

    bool checkchar(QChar character, qint64 position) const;
    void checkmaxandmin();
    // The number shown, inside the bounds; none for an empty field.
    std::optional<double> value() const;

Q_SIGNALS:
    void Open();
    void TextChange();
    void GotFocus();
    void LostFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    NumbFieldFilter::Options options() const;
    void baseTextChanged();

    bool m_opened = false;
};
