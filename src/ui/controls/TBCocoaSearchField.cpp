/*
 * Holds a search field's frame and text, and on its action sends the text to the receiver in w,
 * which must be set first or an exception is raised.
 */
#include "TBCocoaSearchField.h"

#include <QVariant>

#include "crawl/MessageReceiver.h"
#include "platform/RuntimeException.h"
#include "platform/TextCompare.h"

TBCocoaSearchField::TBCocoaSearchField(double left, double top, double width, double height)
    : m_left(left), m_top(top), m_width(width), m_height(height)
{
}

void TBCocoaSearchField::Event_Action()
{
    if (!w)
        throw NilObjectException(QStringLiteral("TBCocoaSearchField: no receiver"));
    w->ReceiveMessage(QStringLiteral("SearchField"), QVariant(stringValue()));
}

bool TBCocoaSearchField::IsEventImplemented(const QString &name) const
{
    return TextCompare::equals(name, u"Action");
}
