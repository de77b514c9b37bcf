#pragma once
// What every backend call returns: a success flag, the HTTP status, the result and, on
// failure, an error with a Parse Server code, its message and the code's type name.

#include <QString>
#include <QVariant>

namespace tolven::parse {

struct ParseError
{
    // Parse Server error codes the program names or produces itself.
    enum Code {
        OtherCause = -1,
        InternalServerError = 1,
        ConnectionFailed = 100,
        ObjectNotFound = 101,
        InvalidQuery = 102,
        InvalidClassName = 103,
        InvalidJson = 107,
        NotInitialized = 109,
        OperationForbidden = 119,
        Timeout = 124,
        ScriptError = 141,
        ValidationError = 142,
        RequestLimitExceeded = 155,
        UsernameTaken = 202,
        EmailTaken = 203,
        EmailNotFound = 205,
        SessionMissing = 206,
        InvalidSessionToken = 209,
    };

    int code = 0;
    QString message;
    QString type;

    ParseError() = default;
    // type is derived from the code.
    ParseError(int code, const QString &message);

    // " \n----\nParseException (Type: <type>) :\nCode: <code>\nMessage: <message>----"
    QString fullText() const;

    // The Parse Server name of a code ("ScriptError" for 141); "OtherCause" for codes
    // without a name.
    static QString typeName(int code);
};

struct ParseResponse
{
    bool success = false;
    int statusCode = 0; // HTTP status; 0 when no reply arrived
    QVariant result;    // rows (QVariantList) for queries, the function's result, the user map
    ParseError error;   // set when !success

    static ParseResponse failure(int code, const QString &message, int statusCode = 0);
    static ParseResponse ok(const QVariant &result, int statusCode = 200);
};

} // namespace tolven::parse
