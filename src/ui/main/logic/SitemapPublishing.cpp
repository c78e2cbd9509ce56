/*
 * Keeps the file list of the last sitemap write and hands it out only while it is complete on
 * disk. The check runs on each call of files(), so a file deleted since remember() is noticed.
 */
#include "SitemapPublishing.h"

#include <QDir>
#include <QFileInfo>

void PublishHandOver::remember(const QString &siteMapFile, const QStringList &files)
{
    m_siteMapFile = siteMapFile;
    m_files = files;
}

void PublishHandOver::clear()
{
    m_siteMapFile.clear();
    m_files.clear();
}

PublishHandOver::Files PublishHandOver::files() const
{
    Files result;
    if (m_siteMapFile.isEmpty() || !QFileInfo(m_siteMapFile).isFile()) {
        result.error = QStringLiteral("Can't find sitemap.xml file.");
        return result;
    }
    for (const QString &file : m_files) {
        if (!QFileInfo(file).isFile()) {
            result.error = QStringLiteral("The sitemap file %1 is missing. Generate the sitemap again before "
                                          "publishing it.")
                               .arg(QDir::toNativeSeparators(file));
            return result;
        }
    }
    result.ok = true;
    // With no list remembered, the sitemap file goes out alone.
    result.files = m_files.isEmpty() ? QStringList {m_siteMapFile} : m_files;
    return result;
}
