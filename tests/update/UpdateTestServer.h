#pragma once

// The loopback HTTPS fixture with certificates made for the run, and the
// update services pointed at its authority with short limits for the tests.

#include <QTemporaryDir>

#include "HttpFixture.h"
#include "update/UpdateServices.h"

class UpdateTestServer
{
public:
    // Empty when the server is up; else why not.
    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        certificates = HttpFixture::makeCertificates(m_dir.path());
        if (!certificates.ok)
            return certificates.error;
        if (!server.listenTls(certificates.certificateFile, certificates.keyFile))
            return QStringLiteral("the fixture does not listen");
        UpdateServices::Services &s = UpdateServices::services();
        s.extraCaFile = certificates.caFile;
        s.stallTimeoutSeconds = 1;
        return {};
    }

    // A feed offering `version` with notes, a page and the download addresses.
    static QByteArray feed(const QByteArray &version, const QList<QByteArray> &downloads = {},
        const QByteArray &notes = "Fixes &amp; more", const QByteArray &page = "https://example.com/velmora/")
    {
        QByteArray list;
        for (const QByteArray &d : downloads)
            list += "\n\t\t<string>" + d + "</string>";
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
               "\t<key>productVersion</key>\n\t<string>" +
            version + "</string>\n\t<key>productReleaseNotes</key>\n\t<string>" + notes +
            "</string>\n\t<key>productPageURL</key>\n\t<string>" + page +
            "</string>\n\t<key>productDownloadURL</key>\n\t<array>" + list + "\n\t</array>\n</dict>\n</plist>\n";
    }

    HttpFixture::Certificates certificates;
    HttpFixture::Server server;

private:
    QTemporaryDir m_dir;
};
