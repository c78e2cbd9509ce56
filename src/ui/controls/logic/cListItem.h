#pragma once

// The tag of a site-list row: it marks header rows and keeps a reference to
// a site's database file, plus a row type, two identifiers and named text
// properties that no caller uses yet. Rows hold it through a shared pointer.

#include <memory>

#include <QHash>
#include <QMetaType>
#include <QString>

#include "core/RBAlias.h"

class cListItem
{
public:
    cListItem() = default;
    virtual ~cListItem() = default;

    // Keeps a reference to the file; an empty path keeps the earlier one.
    void SetFolderItem(const QString &file);
    // The file, or empty when none is kept or it no longer exists.
    QString GetFile() const;
    void SetType(qint64 type) { m_type = type; }
    qint64 GetType() const { return m_type; }
    QString GetProperty(const QString &name) const { return Properties.value(name); }
    void SetProperty(const QString &name, const QString &value) { Properties.insert(name, value); }

    qint64 WebpageId() const { return m_webpageId; }
    void setWebpageId(qint64 id) { m_webpageId = id; }
    qint64 WebSiteId() const { return m_websiteId; }
    void setWebSiteId(qint64 id) { m_websiteId = id; }
    bool isHeader() const { return m_isHeader; }
    void setIsHeader(bool header) { m_isHeader = header; }

    QHash<QString, QString> Properties;

private:
    std::unique_ptr<RBAlias> m_file;
    qint64 m_type = 0;
    qint64 m_websiteId = 0;
    qint64 m_webpageId = 0;
    bool m_isHeader = false;
};

using cListItemPtr = std::shared_ptr<cListItem>;
Q_DECLARE_METATYPE(cListItemPtr)
