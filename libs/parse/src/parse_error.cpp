/*
 * Turns numeric error codes into type names and builds the ParseResponse values that requests
 * return. A ParseError holds its code and message, plus the type name looked up once when it is
 * built, and fullText formats all three into a framed block for logs. ParseResponse values come
 * from two factories, failure and ok. Each sets success and statusCode, then fills either error or
 * result, and the other keeps its default.
 */
#include "tolven/parse/parse_error.h"

#include <QHash>

namespace tolven::parse {

namespace {
// The table is built on the first call as a function-local static and then shared by reference.
// Codes absent from it, such as 110 or 113, fall to the default in typeName.
const QHash<int, QString> &typeNames()
{
    // Keys are the numeric codes used across the library. Both -1 and any unlisted code end up as
    // "OtherCause", so typeName(-1) and typeName(999) give the same text.
    static const QHash<int, QString> names = {
        {-1, QStringLiteral("OtherCause")},
         {0, QStringLiteral("Successful")},
          {1, QStringLiteral("InternalServerError")},
           {100, QStringLiteral("ConnectionFailed")},
            {101, QStringLiteral("ObjectNotFound")},
             {102, QStringLiteral("InvalidQuery")},
              {103, QStringLiteral("InvalidClassName")},
               {104, QStringLiteral("MissingObjectId")},
                {105, QStringLiteral("InvalidKeyName")},
                 {106, QStringLiteral("InvalidPointer")},
                  {107, QStringLiteral("InvalidJson")},
                   {108, QStringLiteral("CommandUnavailable")},
                    {109, QStringLiteral("NotInitialized")},
                     {111, QStringLiteral("IncorrectType")},
                      {112, QStringLiteral("InvalidChannelName")},
                       {115, QStringLiteral("PushMisconfigured")},
                        {116, QStringLiteral("ObjectTooLarge")},
                         {119, QStringLiteral("OperationForbidden")},
                          {120, QStringLiteral("CacheMiss")},
                           {121, QStringLiteral("InvalidNestedKey")},
                            {122, QStringLiteral("InvalidFileName")},
                             {123, QStringLiteral("InvalidAcl")},
                              {124, QStringLiteral("Timeout")},
                               {125, QStringLiteral("InvalidEmailAddress")},
                                {126, QStringLiteral("MissingContentType")},
                                 {127, QStringLiteral("MissingContentLength")},
                                  {128, QStringLiteral("InvalidContentLength")},
                                   {129, QStringLiteral("FileTooLarge")},
                                    {130, QStringLiteral("FileSaveError")},
                                     {137, QStringLiteral("DuplicateValue")},
                                      {139, QStringLiteral("InvalidRoleName")},
                                       {140, QStringLiteral("ExceededQuota")},
                                        {141, QStringLiteral("ScriptError")},
                                         {142, QStringLiteral("ValidationError")},
                                          {143, QStringLiteral("InvalidImageData")},
                                           {151, QStringLiteral("UnsavedFileError")},
                                            {152, QStringLiteral("InvalidPushTimeError")},
                                             {153, QStringLiteral("FileDeleteError")},
                                              {155, QStringLiteral("RequestLimitExceeded")},
                                               {159, QStringLiteral("DuplicateRequest")},
                                                {160, QStringLiteral("InvalidEventName")},
                                                 {162, QStringLiteral("InvalidValue")},
                                                  {200, QStringLiteral("UsernameMissing")},
                                                   {201, QStringLiteral("PasswordMissing")},
                                                    {202, QStringLiteral("UsernameTaken")},
                                                     {203, QStringLiteral("EmailTaken")},
                                                      {204, QStringLiteral("EmailMissing")},
                                                       {205, QStringLiteral("EmailNotFound")},
                                                        {206, QStringLiteral("SessionMissing")},
                                                         {207, QStringLiteral("MustCreateUserThroughSignup")},
                                                          {208, QStringLiteral("AccountAlreadyLinked")},
                                                           {209, QStringLiteral("InvalidSessionToken")},
                                                            {210, QStringLiteral("MfaError")},
                                                             {211, QStringLiteral("MfaTokenRequired")},
                                                              {250, QStringLiteral("LinkedIdMissing")},
                                                               {251, QStringLiteral("InvalidLinkedSession")},
                                                                {252, QStringLiteral("UnsupportedService")},
                                                                 {255,
                                                                  QStringLiteral("InvalidSchemaOperation")},
                                                                  {600, QStringLiteral("AggregateError")},
                                                                   {601, QStringLiteral("FileReadError")},
                                                                    {602, QStringLiteral("XDomainRequest")},
                                                                   };
    return names;
}
} // namespace

// The type is resolved here once from the code. For example, ParseError(124, "x") gets the type
// "Timeout" and ParseError(7, "x") gets "OtherCause".
ParseError::ParseError(int c, const QString &m) : code(c), message(m), type(typeName(c)) {}

// It is static, so a caller can name a code without building an error. value() with a default
// reads the shared hash without inserting anything into it.
QString ParseError::typeName(int code) { return typeNames().value(code, QStringLiteral("OtherCause")); }

QString ParseError::fullText() const
{
    // The block starts with a space and a newline, then a dashed line, then the type, code and
    // message on lines of their own. For example, code 101 yields the lines "ParseException (Type:
    // ObjectNotFound) :" and "Code: 101".
    return QStringLiteral(" \n") +
        QStringLiteral("----") +
                       QStringLiteral("\nParseException (Type: ") + type +
                                      QStringLiteral(") :") +
                                                     QStringLiteral("\nCode: ") + QString::number(code) +
                                                                    QStringLiteral("\nMessage: ") + message +
                                                                                   QStringLiteral("----");
}

// Builds a failed response. result stays default-constructed, so callers must test success rather
// than whether result is valid. statusCode carries the HTTP status when one is known.
ParseResponse ParseResponse::failure(int code, const QString &message, int statusCode)
{
    ParseResponse r;
    r.success = false;
    r.statusCode = statusCode;
    // The error is set only on this path, so on an ok response error keeps its default value.
    r.error = ParseError(code, message);
    return r;
}

// Builds a successful response around any QVariant: a single object's map from interpretReply, or
// a list of rows from rowsFrom.
ParseResponse ParseResponse::ok(const QVariant &result, int statusCode)
{
    ParseResponse r;
    r.success = true;
    r.statusCode = statusCode;
    r.result = result;
    return r;
}

} // namespace tolven::parse
