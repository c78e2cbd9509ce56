#pragma once

// The crash reporter's socket on the program's HTTP engine. Certificates and
// host names are verified; redirects are not followed.

#include <memory>

#include "crash/CrashReportSocket.h"

namespace Http
{
class Transfer;
struct Result;
} // namespace Http

class HttpCrashReportSocket final : public CrashReportSocket
{
    Q_OBJECT
public:
    // extraCaFile: a PEM file of further trusted certificates (tests' own CA).
    explicit HttpCrashReportSocket(QString extraCaFile = {}, QObject *parent = nullptr);
    ~HttpCrashReportSocket() override;

    void Get(const QUrl &url) override;
    void CloseTQM() override;
    bool isBusy() const override;

private:
    void onFinished(const Http::Result &result);

    QString m_extraCaFile;
    std::unique_ptr<Http::Transfer> m_transfer;
    bool m_willBeDestroyed = false;
};
