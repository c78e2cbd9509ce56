#pragma once

// What "Publish..." hands to the publishing window: exactly the files the
// last successful run of the sitemap writer produced, sitemap files first and
// the index last. The folder itself is never listed, so a user's own .xml
// file or a sitemap left from an earlier, larger run is never uploaded.

#include <QString>
#include <QStringList>

class MessageReceiver;

// The publishing window's side: uploads the files to the site. While it
// runs it asks the caller "get-ftpserver" and, when it closes with an FTP
// account chosen, sends "save-ftpserver" with the account's name.
class SitemapPublishing
{
public:
    virtual ~SitemapPublishing() = default;
    // siteAddress: the site's URL; files: absolute paths, in upload order.
    virtual void ShowMe(const QString &siteAddress, const QStringList &files, MessageReceiver *caller) = 0;
};

class PublishHandOver final
{
public:
    // Notes the files of a successful write; siteMapFile stands for them.
    void remember(const QString &siteMapFile, const QStringList &files);
    // Forgets them, when another site opens or a write fails.
    void clear();

    struct Files {
        bool ok = false;
        QStringList files;
        QString error; // why nothing can be published; empty when ok
    };
    // The files to publish, each still on the disk. Without a written
    // sitemap: "Can't find sitemap.xml file."; a file of the set that has
    // gone since is named, and nothing is handed over.
    Files files() const;

private:
    QString m_siteMapFile;
    QStringList m_files;
};
