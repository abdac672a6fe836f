#include "data/U_KELVO.h"

#include "db/query.h"
#include "db/value_text.h"

#include <QBuffer>
#include <QImageReader>

#include <mutex>

namespace {

const auto dataBase = QStringLiteral("Data_Base");

// A statement object on "Data_Base" for one call.
class Statement {
public:
    explicit Statement(const QStringList& lines)
    {
        m_query.setDatabaseName(dataBase);
        m_query.setSQL(lines);
    }
    db::Query* operator->() { return &m_query; }
    db::Query& get() { return m_query; }

private:
    db::Query m_query;
};

// The picture of a logo's bitmap, or nothing when the bytes are no bitmap. A report asks for the
// logo once per page and the bitmap seldom changes from one page to the next: the last bitmap's
// picture is kept, so that the same bytes are not decoded again, and every page shows the same
// picture, which the report's output then holds once.
std::optional<QImage> logoOf(QByteArray bytes)
{
    struct Decoded {
        QByteArray bytes;
        QImage image;
    };
    // Not thread_local: a thread-exit destructor would keep the module from being unloaded.
    static std::mutex mutex;
    static Decoded last;
    {
        const std::lock_guard lock(mutex);
        if (!last.image.isNull() && last.bytes == bytes)
            return last.image;
    }
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "BMP");
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const std::lock_guard lock(mutex);
    last = { std::move(bytes), image };
    return image;
}

// A whole number is written without decimals, as the client turns a number into text.
QString keyText(const QVariant& key)
{
    if (key.typeId() == QMetaType::Double || key.typeId() == QMetaType::Float)
        return db::floatToString(key.toDouble());
    return key.toString();
}

QString asciiUpper(QString text)
{
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

} // namespace

double GetDataHoraServidor()
{
    Statement query({ QStringLiteral("select SYSDATE \"Data\" from DUAL") });
    query->Open();
    return query->FieldByName(u"Data").AsDateTime();
}

QVariant GetEmpresaPadrao()
{
    Statement query({ QStringLiteral("select KELVO.PKG_KELVO.Get_Empresa EMPRESA from dual") });
    query->Open();
    return QVariant(query->FieldByName(u"EMPRESA").AsInteger());
}

QString GetNomeEmpresa(double codigo_empresa)
{
    if (codigo_empresa <= 0)
        return QStringLiteral("<Todas>");
    Statement query(
        { QStringLiteral("select RAZAO_SOCIAL NOME from KELVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa") });
    query->ParamByName(u"empresa").setAsFloat(codigo_empresa);
    query->Open();
    return asciiUpper(query->FieldByName(u"NOME").AsString());
}

std::optional<QImage> GetLogotipoEmpresa()
{
    try {
        Statement query({ QStringLiteral("SELECT LOGOTIPO FROM KELVO_FIS.EMPRESA"),
            QStringLiteral(" WHERE CODIGO_EMPRESA = KELVO.PKG_KELVO.GET_EMPRESA") });
        query->Open();
        if (query->IsEmpty() || query->FieldByName(u"LOGOTIPO").IsNull())
            return std::nullopt;
        return logoOf(query->FieldByName(u"LOGOTIPO").AsBytes());
    } catch (...) {
        return std::nullopt;
    }
}

QVariant GetValorCampo(const QString& table, const QString& column, const QString& keyColumn,
    const QString& extraCondition, const QVariant& key)
{
    QStringList lines { QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table
        + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :1") };
    if (!extraCondition.isEmpty())
        lines.append(QStringLiteral("AND (") + extraCondition + QStringLiteral(")"));
    Statement query(lines);
    query->ParamByName(u"1").setAsString(keyText(key));
    query->Open();
    if (query->IsEmpty())
        return {};
    return query->Fields(0).AsVariant();
}

QString GetParametrosSessao()
{
    Statement query(
        { QStringLiteral("select * from kelvo.kelvo_session where name like '*BDE*%' order by n_value") });
    query->Open();
    QString text;
    for (query->First(); !query->Eof(); query->Next()) {
        const QString name = query->FieldByName(u"name").AsString().remove(QStringLiteral("*BDE*"));
        text += name + u'=' + query->FieldByName(u"c_value").AsString() + QStringLiteral("\r\n");
    }
    query->Close();
    query->setSQL({ QStringLiteral("delete kelvo.kelvo_session where name like '*BDE*%'") });
    query->ExecSQL();
    return text;
}
