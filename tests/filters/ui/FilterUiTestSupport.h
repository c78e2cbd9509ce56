#pragma once

// What the filter window tests share: a receiver that records the messages
// it gets, filters made in one line, and a way to let closed windows go.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>

#include "core/ui/Resources.h"
#include "crawl/MessageReceiver.h"
#include "filters/FilterSet.h"

namespace FilterUiTest
{
inline QString s(const char *text)
{
    return QString::fromUtf8(text);
}

inline LinkFilterPtr makeFilter(
    qint64 action, qint64 condition, const QString &value, const QString &column, const QString &actionSQL)
{
    auto filter = std::make_shared<LinkFilter>();
    filter->AddFilter(action, condition, value, column, actionSQL);
    return filter;
}

inline void expectSame(const LinkFilter &a, const LinkFilter &b)
{
    EXPECT_EQ(a.TypeID, b.TypeID);
    EXPECT_EQ(a.pFilterID, b.pFilterID);
    EXPECT_EQ(a.FilterString, b.FilterString);
    EXPECT_EQ(a.ColumnName, b.ColumnName);
    EXPECT_EQ(a.ActionSQL, b.ActionSQL);
    EXPECT_EQ(a.SQLExtension, b.SQLExtension);
}

// The built pictures of the +/- pair and the editor's icon; a missing one
// fails the test instead of opening a message box.
inline void useBuiltResources()
{
    qputenv("VELMORA_EXECUTABLE_DIR", QFile::encodeName(QFileInfo(QStringLiteral(VELMORA_RESOURCE_DIR)).path()));
    Resources::SetReporter([](const QString &, const QString &text) { ADD_FAILURE() << text.toStdString(); });
}

inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class Recorder final : public MessageReceiver
{
public:
    QVariant ReceiveMessage(const QString &name, const QVariant &value) override
    {
        names.append(name);
        if (value.metaType() == QMetaType::fromType<LinkFilterPtr>())
            filters.append(value.value<LinkFilterPtr>());
        if (value.metaType() == QMetaType::fromType<FilterSetPtr>())
            sets.append(value.value<FilterSetPtr>());
        return {};
    }
    void SendErrorURL(const QString &, const QString &, qint64, const QString &) override { }

    QStringList names;
    QList<LinkFilterPtr> filters;
    QList<FilterSetPtr> sets;
};
} // namespace FilterUiTest
