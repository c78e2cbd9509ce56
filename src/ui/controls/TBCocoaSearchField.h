#pragma once

// The native search field of Apple's platform. It adds one thing to its
// base: its Action sends "SearchField" with the field's text to its
// receiver. No native view exists here, so the main window makes none and no
// message is ever sent on this platform; the class keeps its behaviour for
// the code that would drive it.

#include <QString>

class MessageReceiver;

class TBCocoaSearchField
{
public:
    // The frame the host control gives the field.
    TBCocoaSearchField(double left, double top, double width, double height);
    virtual ~TBCocoaSearchField() = default;

    // The base's Action: sends the field's text as "SearchField" to w. A
    // field without a receiver raises NilObjectException and sends nothing.
    virtual void Event_Action();
    bool IsEventImplemented(const QString &name) const;

    QString stringValue() const { return m_text; }
    void setStringValue(const QString &text) { m_text = text; }
    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }

    // The receiver, held for the field's life; its owner outlives the field.
    MessageReceiver *w = nullptr;

private:
    double m_left;
    double m_top;
    double m_width;
    double m_height;
    QString m_text;
};
