#pragma once

// One command sent on the FTP control connection: a verb, an optional
// parameter and whether the control connection inserted it on its own.
// Shared by reference between the socket, the actions and event handlers.

#include <QString>

#include <memory>

class FTPCommand
{
public:
    FTPCommand() = default;
    FTPCommand(const QString &verb, const QString &parameter, bool internal = false);
    FTPCommand(const QString &verb, qint64 number, bool internal = false);
    FTPCommand(const QString &verb, bool internal);
    virtual ~FTPCommand() = default;

    void Create(const QString &verb, const QString &parameter);
    void Parse(const QString &text);

    QString Command() const { return m_command; }
    QString Parameter() const { return m_parameter; }
    qint64 Numeric() const;
    QString Text() const;
    bool HasParameter() const { return !m_parameter.isEmpty(); }
    bool Internal() const { return m_internal; }
    void setInternal(bool internal) { m_internal = internal; }
    // The verb equals `verb` without regard to case.
    bool is(const char *verb) const;

private:
    QString m_command;
    QString m_parameter;
    bool m_internal = false;
};

using FTPCommandPtr = std::shared_ptr<FTPCommand>;
