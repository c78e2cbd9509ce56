#pragma once

// Temporary: robots.txt rules until the parser library lands. Deleted on merge.

#include <QList>
#include <QPair>
#include <QString>

class HTTPRobots
{
public:
    void ParseRobots(const QString &text, const QString &site, const QString &agent);
    bool Disallow(const QString &url) const;
    bool HasRobots() const { return !m_rules.isEmpty(); }

private:
    // Pattern and whether it allows.
    QList<QPair<QString, bool>> m_rules;
};
