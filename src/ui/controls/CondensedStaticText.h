#pragma once

// A label that keeps a full text and shows it shortened in the middle with
// "..." to fit its width. It does not watch its size: the owner calls
// Resized after anything that may have changed the width. The width is
// measured in the label's font name and whole point size only, with no
// margin taken off.

#include <QLabel>

#include "core/StringFunctions.h"

class CondensedStaticText : public QLabel
{
    Q_OBJECT
public:
    explicit CondensedStaticText(QWidget *parent = nullptr);

    void SetText(const QString &text);
    void Resized();
    const QString &pMyText() const { return m_myText; }

    // Measures text widths instead of the label's font (tests).
    void setMeasure(StringFunctions::Measure measure) { m_measure = std::move(measure); }

private:
    QString m_myText;
    StringFunctions::Measure m_measure;
};
