/*
 * Cuts the label's text again from the kept full text at each resize, so letters lost at a narrow
 * width return at a wider one.
 */
#include "CondensedStaticText.h"

#include "core/ui/StringMeasure.h"

CondensedStaticText::CondensedStaticText(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void CondensedStaticText::SetText(const QString &text)
{
    m_myText = text;
    if (m_measure) {
        setText(StringFunctions::TruncString(text, width(), true, m_measure));
        return;
    }
    const QFont f = font();
    // A font sized in pixels reports -1 points and gives 0 here; 12.75 points give 12.
    const int size = f.pointSizeF() > 0 ? int(f.pointSizeF()) : 0;
    setText(StringFunctions::TruncString(text, width(), true, f.family(), size));
}

void CondensedStaticText::Resized()
{
    SetText(m_myText);
}
