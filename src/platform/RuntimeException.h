#pragma once

// The program's exception type. Besides its message and error number it keeps
// the trace of the handlers it passed through (see RuntimeExceptionPlus). The
// trace lives in the exception object itself, so it goes when the exception
// goes and no table of traces can grow for the life of the program.

#include <exception>

#include <QByteArray>
#include <QString>

class RuntimeException : public std::exception
{
public:
    explicit RuntimeException(const QString &message = {}, int errorNumber = 0);
    ~RuntimeException() override;

    // The full type name shown in crash reports.
    virtual QString typeName() const;

    QString message() const { return m_message; }
    int errorNumber() const { return m_errorNumber; }
    const char *what() const noexcept override;

private:
    friend class RuntimeExceptionTrace;
    QString m_message;
    QByteArray m_what;
    int m_errorNumber = 0;
    QString m_trace;
};

#define VELMORA_DECLARE_EXCEPTION(Name)                                                                                \
    class Name : public RuntimeException                                                                               \
    {                                                                                                                  \
    public:                                                                                                            \
        using RuntimeException::RuntimeException;                                                                      \
        QString typeName() const override { return QStringLiteral(#Name); }                                            \
    }

VELMORA_DECLARE_EXCEPTION(NilObjectException);
VELMORA_DECLARE_EXCEPTION(OutOfBoundsException);
VELMORA_DECLARE_EXCEPTION(UnsupportedFormatException);
VELMORA_DECLARE_EXCEPTION(IOException);
VELMORA_DECLARE_EXCEPTION(XmlException);
VELMORA_DECLARE_EXCEPTION(DatabaseException);
VELMORA_DECLARE_EXCEPTION(InvalidArgumentException);
