/*
 * Fills an SQLite database shaped like an ERP with repeatable invented data: first the master
 * tables and suppliers, then, day by day, cattle purchases with their slaughter, settlement and
 * payables, and raw material receipts. fillDemoData checks its arguments and runs one Generator,
 * which holds the random stream, the prepared statements and the id counters that the steps share.
 * The constant tables supply both the master rows and the weights and indexes used when
 * transactions are drawn, so their order and codes matter. The random stream is drawn in a fixed
 * sequence, and an extra or moved draw shifts the data that follows it.
 */
#include "erpdb/demo_generator.h"

#include "backend/server_error.h"
#include "erpdb/demo_random.h"
#include "erpdb/schema_ddl.h"
#include "erpdb/schema_sqlite.h"

#include <QString>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <cmath>
#include <vector>

namespace erpdb::demo {

using schema::SqliteStatement;

// Counts days from 30 December 1899, so 1 January 1900 is 2. Callers add a fraction for the time
// of day and whole numbers to move by days, which is why dates are handled as doubles throughout.
double dayNumber(QDate date)
{
    return double(date.toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}

namespace {

// A time of day of HOURS in whole seconds, as the ERP's dates keep them.
double timeOfDay(double hours)
{
    // Rounds to a whole second before dividing by the 86400 seconds of a day: 6.5 hours are 23400
    // seconds, or about 0.2708 of a day.
    return std::round(hours * 3600.0) / 86400.0;
}

} // namespace

// Builds a complete uncompressed 24-bit BMP in memory: a 14-byte file header, a 40-byte info
// header and then the pixel rows. Each pixel's colour is worked out from its position, so the
// drawing scales with the requested size.
QByteArray demoLogoBitmap(int width, int height)
{
    // BMP rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes and gets (15 +
    // 3) / 4 * 4 = 16; a width of 240 needs exactly 720.
    const int rowSize = (width * 3 + 3) / 4 * 4;
    const int imageSize = rowSize * height;
    // The zero fill matters: header fields not written below, such as compression and palette
    // size, must be 0, and the row padding stays 0 too.
    QByteArray bitmap(54 + imageSize, '\0');
    // BMP fields are little-endian whatever the host is, so values go through these two helpers
    // rather than being copied as they lie in memory.
    auto put16 = [&](int offset, quint16 value) { qToLittleEndian(value, bitmap.data() + offset); };
    auto put32 = [&](int offset, quint32 value) { qToLittleEndian(value, bitmap.data() + offset); };
    bitmap[0] = 'B';
    bitmap[1] = 'M';
    put32(2, quint32(bitmap.size()));
    // Offset of the first pixel, the sum of both headers. The pixel address further down uses the
    // same 54, so the two must change together.
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    // A positive height declares that the bottom row is stored first, which the pixel loop relies
    // on when it computes top.
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, quint32(imageSize));
    // Resolution in pixels per metre, across and down; 2835 is about 72 dots per inch.
    put32(38, 2835);
    put32(42, 2835);
    // A navy band with a red bar and a white "K" on its left: recognisable, not a photograph.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int top = height - 1 - y; // rows are stored bottom-up
            unsigned char red = 0x1f, green = 0x2a, blue = 0x6b;
            // Paints the lowest quarter red. With a height of 80 this is where top exceeds 60, so
            // rows 61 to 79.
            if (top > height * 3 / 4) {
                red = 0xc0;
                green = 0x1c;
                blue = 0x28;
            }
            // The letter's measures follow from the height alone. For 80 pixels the left margin is
            // 10, the stroke 8 and the letter 50 high; it starts at row 5 and ends at row 54,
            // above the red bar. The minimum stroke of 2 keeps the letter visible in tiny bitmaps.
            const int left = height / 8, stroke = std::max(2, height / 10), size = height * 5 / 8;
            const int localX = x - left, localY = top - height / 16;
            const bool stem = localX >= 0 && localX < stroke && localY >= 0 && localY < size;
            const int middle = size / 2;
            // Both arms come from one formula: their centre moves right by one pixel for each row
            // away from the middle. With a letter 50 high it touches the stem at row 25 and lies
            // 25 pixels further right at row 0, which gives the open shape of the K.
            const bool arm = localY >= 0 && localY < size && localX >= stroke
                && std::abs(localX - stroke - std::abs(localY - middle)) < stroke;
            if (stem || arm)
                red = green = blue = 0xff;
            char* pixel = bitmap.data() + 54 + y * rowSize + x * 3;
            // 24-bit BMP pixels are stored as blue, green, red.
            pixel[0] = char(blue);
            pixel[1] = char(green);
            pixel[2] = char(red);
        }
    }
    return bitmap;
}

namespace {

// Turns the tables' zero-terminated UTF-16 literals into QString, so accented names don't depend
// on the compiler's narrow character set.
QString text(const char16_t* value)
{
    return QString::fromUtf16(value);
}

struct State {
    const char16_t* uf;
    const char16_t* name;
};

const State states[] = {
    { u"AC", u"Acre" },
    { u"AL", u"Alagoas" },
    { u"AM", u"Amazonas" },
    { u"AP", u"Amapá" },
    { u"BA", u"Bahia" },
    { u"CE", u"Ceará" },
    { u"DF", u"Distrito Federal" },
    { u"ES", u"Espírito Santo" },
    { u"GO", u"Goiás" },
    { u"MA", u"Maranhão" },
    { u"MG", u"Minas Gerais" },
    { u"MS", u"Mato Grosso do Sul" },
    { u"MT", u"Mato Grosso" },
    { u"PA", u"Pará" },
    { u"PB", u"Paraíba" },
    { u"PE", u"Pernambuco" },
    { u"PI", u"Piauí" },
    { u"PR", u"Paraná" },
    { u"RJ", u"Rio de Janeiro" },
    { u"RN", u"Rio Grande do Norte" },
    { u"RO", u"Rondônia" },
    { u"RR", u"Roraima" },
    { u"RS", u"Rio Grande do Sul" },
    { u"SC", u"Santa Catarina" },
    { u"SE", u"Sergipe" },
    { u"SP", u"São Paulo" },
    { u"TO", u"Tocantins" },
};

struct City {
    const char16_t* name;
    const char16_t* uf;
    int cepPrefix; // first five digits of its postal codes
};

// The position in this list counts: Company::city is a zero-based index into it, and the city code
// written to the database is that index plus one. Inserting an entry in the middle moves companies
// to other cities. The prefixes are distinct, so no postal code is generated twice.
const City cities[] = {
    { u"Goiânia", u"GO", 74000 },
    { u"Anápolis", u"GO", 75000 },
    { u"Rio Verde", u"GO", 75900 },
    { u"Jataí", u"GO", 75800 },
    { u"Itumbiara", u"GO", 75500 },
    { u"Catalão", u"GO", 75700 },
    { u"São Luís de Montes Belos", u"GO", 76100 },
    { u"Mozarlândia", u"GO", 76700 },
    { u"Cuiabá", u"MT", 78000 },
    { u"Rondonópolis", u"MT", 78700 },
    { u"Barra do Garças", u"MT", 78600 },
    { u"Cáceres", u"MT", 78200 },
    { u"Juína", u"MT", 78320 },
    { u"Água Boa", u"MT", 78635 },
    { u"Campo Grande", u"MS", 79000 },
    { u"Três Lagoas", u"MS", 79600 },
    { u"Dourados", u"MS", 79800 },
    { u"Coxim", u"MS", 79400 },
    { u"Uberlândia", u"MG", 38400 },
    { u"Uberaba", u"MG", 38000 },
    { u"Araxá", u"MG", 38180 },
    { u"Araçatuba", u"SP", 16000 },
    { u"Presidente Prudente", u"SP", 19000 },
    { u"São José do Rio Preto", u"SP", 15000 },
    { u"Araguaína", u"TO", 77800 },
    { u"Gurupi", u"TO", 77400 },
    { u"Paraíso do Tocantins", u"TO", 77600 },
    { u"Marabá", u"PA", 68500 },
    { u"Redenção", u"PA", 68550 },
    { u"São Félix do Xingu", u"PA", 68380 },
    { u"Barreiras", u"BA", 47800 },
    { u"Luís Eduardo Magalhães", u"BA", 47850 },
    { u"Ji-Paraná", u"RO", 76900 },
    { u"Vilhena", u"RO", 76980 },
};
// Shared by masterData, which writes the suffixes 000, 010, 020 and 030 for each city, and by
// suppliers, which picks among the same ones. It must stay one constant for the picked codes to
// exist.
constexpr int cepsPerCity = 4;

struct Company {
    int code;
    const char16_t* name;
    const char16_t* tradeName;
    const char16_t* cnpj;
    int city; // index into cities
    const char* unit; // purchase unit, or null for no parameter row
    double share; // of the group's volume
    bool slaughters;
};

// The shares are relative weights. The four slaughtering companies add up to 1.00 and the last one
// adds 0.08 on top, which counts when raw material receipts are distributed but not for cattle
// orders.
const Company companies[] = {
    { 1, u"Frigorífico Kelvo Ltda", u"Kelvo Goiânia", u"01.234.567/0001-89", 0, "@", 0.38, true },
    { 2, u"Kelvo Alimentos S/A - Filial Cuiabá", u"Kelvo Cuiabá", u"01.234.567/0002-60", 8, "@", 0.25, true },
    { 3, u"Frigorífico São João do Araguaia Ltda", u"Frigo São João", u"12.345.678/0001-90", 27, "KG", 0.22,
        true },
    { 4, u"Matadouro Três Lagoas Ltda", u"Matadouro Três Lagoas", u"23.456.789/0001-01", 15, "KG", 0.15,
        true },
    { 101, u"Kelvo Couros e Derivados Ltda", u"Kelvo Couros", u"01.234.567/0003-40", 1, nullptr, 0.08,
        false },
};

// One kind of cattle. The id is also the base of its two grading codes, genus is a one-based
// position in genera, and group is one of the two group codes that masterData writes. priceFactor
// multiplies the day's price.
struct Species {
    int id;
    const char16_t* name;
    const char16_t* sex;
    int genus;
    int group;
    double liveWeight; // kg per head
    double weight; // share of the heads bought
    double priceFactor;
};

const Species species[] = {
    { 1, u"BOI GORDO", u"M", 1, 1, 535, 40, 1.00 },
    { 2, u"VACA GORDA", u"F", 2, 1, 445, 28, 0.93 },
    { 3, u"NOVILHA PRECOCE", u"F", 3, 1, 390, 12, 0.97 },
    { 4, u"TOURO DE DESCARTE", u"M", 4, 1, 660, 3, 0.90 },
    { 5, u"NOVILHO PRECOCE", u"M", 5, 1, 480, 9, 1.02 },
    { 6, u"BÚFALO", u"M", 6, 2, 560, 2, 0.88 },
    { 7, u"BÚFALA", u"F", 7, 2, 470, 2, 0.85 },
    { 8, u"BEZERROS MISTOS (SEM SEXAGEM)", u"I", 8, 1, 220, 4, 0.95 },
};

// The database code of a genus is its position here plus one, and Species::genus refers to that
// code, so the order must not change.
const char16_t* const genera[]
    = { u"BOI", u"VACA", u"NOVILHA", u"TOURO", u"NOVILHO", u"BÚFALO", u"BÚFALA", u"BEZERRO" };

struct PaymentForm {
    int code;
    const char16_t* name;
    int days; // below -900: no days
};
// Lies far outside the real terms, so plans with negative days such as -2 can't be mistaken for
// it. masterData stores it as an absent value.
constexpr int noDays = -999;

const PaymentForm paymentForms[] = {
    { 1, u"À VISTA", 0 },
    { 2, u"3 DIAS", 3 },
    { 3, u"5 DIAS", 5 },
    { 4, u"7 DIAS", 7 },
    { 5, u"10 DIAS", 10 },
    { 6, u"14 DIAS", 14 },
    { 7, u"21 DIAS", 21 },
    { 8, u"28 DIAS", 28 },
    { 9, u"30 DIAS", 30 },
    { 10, u"35 DIAS", 35 },
    { 11, u"42 DIAS", 42 },
    { 12, u"45 DIAS", 45 },
    { 13, u"60 DIAS", 60 },
    { 14, u"A COMBINAR", noDays },
    { 15, u"1 DIA", 1 },
};

// Finds the form with exactly this number of days; there is no rounding to the nearest one. 28
// gives code 8, while -2 or 90 matches nothing and falls back to 14.
int paymentFormFor(int days)
{
    for (const PaymentForm& form : paymentForms)
        if (form.days == days)
            return form.code;
    return 14; // "A COMBINAR"
}

// Instalment plans in days; together they reach every default band (0, 1-5, 6-10, 11-28, 29 and
// more) and a few terms outside them (negative, and fractional averages between two bands).
struct Plan {
    // One entry per instalment, counted from the settlement date or the invoice's issue date. It
    // must not be empty, because callers take the first entry as the plan's payment form.
    std::vector<int> days;
    double weight;
};

// Plans for cattle settlements. Weights are relative and don't add up to 100. The plan of 7 and 14
// days averages 10.5, which falls between the bands 6-10 and 11-28.
const std::vector<Plan> cattlePlans = {
    { { 0 }, 12 },
    { { 1 }, 2 },
    { { 3 }, 4 },
    { { 5 }, 6 },
    { { 7 }, 8 },
    { { 10 }, 5 },
    { { 7, 14 }, 3 },
    { { 14 }, 6 },
    { { 21 }, 5 },
    { { 28 }, 8 },
    { { 14, 28 }, 4 },
    { { 30 }, 12 },
    { { 30, 60 }, 6 },
    { { 45 }, 4 },
    { { 60 }, 3 },
    { { 28, 35, 42 }, 3 },
    { { -2 }, 1 },
};
// Plans for raw material receipts. The pair of 28 and 29 days averages 28.5, between the last two
// bands, and -1 gives a due date before the invoice's issue date.
const std::vector<Plan> receiptPlans = {
    { { 0 }, 10 },
    { { 5 }, 4 },
    { { 7 }, 6 },
    { { 10 }, 4 },
    { { 7, 14 }, 4 },
    { { 14 }, 6 },
    { { 21 }, 4 },
    { { 28 }, 10 },
    { { 28, 29 }, 2 },
    { { 30 }, 10 },
    { { 30, 45 }, 4 },
    { { 30, 60, 90 }, 3 },
    { { -1 }, 1 },
};

// Goods on receipts. The sequence is the key that receipt items refer to, while code goes only
// into the product table. A kgPerUnit above 1 marks goods counted in pieces, boxes or sacks;
// exactly 1 marks goods measured in kilograms, and receiptDay branches on this.
struct Product {
    const char16_t* code;
    int sequence;
    const char16_t* name;
    const char16_t* unit;
    double pricePerKg;
    double kgPerUnit;
};

const Product products[] = {
    { u"101", 1, u"COURO VERDE BOVINO", u"UN", 2.60, 31 },
    { u"102", 2, u"SEBO BOVINO", u"KG", 5.40, 1 },
    { u"103", 3, u"OSSO BOVINO", u"KG", 0.85, 1 },
    { u"104", 4, u"CARCAÇA BOVINA RESFRIADA", u"UN", 19.20, 128 },
    { u"105", 5, u"MIÚDOS BOVINOS CONGELADOS", u"CX", 8.90, 20 },
    { u"110", 6, u"TRASEIRO BOVINO ESPECIAL", u"UN", 24.10, 71 },
    { u"120", 7, u"DIANTEIRO BOVINO", u"UN", 15.80, 57 },
    { u"130", 8, u"BUCHO BOVINO CRU", u"KG", 6.90, 1 },
    { u"2005", 9, u"RETALHO BOVINO INDUSTRIAL", u"CX", 12.30, 25 },
    { u"2010", 10, u"SEBO BRANQUEADO (REPROCESSO)", u"KG", 6.20, 1 },
    { u"140", 11, u"SAL GROSSO PARA COURO", u"SC", 1.15, 25 },
};

// Lists for invented names. Their lengths set the ranges of the random draws, so adding or
// removing an entry can change the data a given seed produces.
const char16_t* const firstNames[] = { u"João", u"José", u"Antônio", u"Sebastião", u"Conceição", u"Luís",
    u"Márcio", u"Flávio", u"Cláudia", u"Inês", u"Aurélio", u"Geraldo", u"Valdecir", u"Joaquim", u"Zélia",
    u"Otávio", u"Sérgio", u"Vânia", u"Benedito", u"Lúcia", u"André", u"Fábio", u"Irineu", u"Rogério" };
const char16_t* const lastNames[] = { u"da Silva", u"Gonçalves", u"Araújo", u"Magalhães", u"Conceição",
    u"Assunção", u"Simões", u"Brandão", u"Guimarães", u"Ribeiro", u"Falcão", u"Patrício", u"Damásio",
    u"Lourenço", u"Antunes", u"Müller", u"Peçanha", u"Estêvão", u"Romão", u"Cardoso", u"D'Ávila" };
const char16_t* const farmNames[] = { u"Fazenda Santa Luzia", u"Fazenda São Jorge",
    u"Agropecuária Três Irmãos", u"Fazenda Boa Esperança", u"Estância Água Limpa", u"Fazenda Paraíso",
    u"Agropecuária Cachoeirão", u"Fazenda Ribeirão Bonito", u"Fazenda Pé de Serra", u"Sítio Ipê Amarelo" };
const char16_t* const firmWords[] = { u"Couros", u"Graxaria", u"Sebos", u"Derivados", u"Charqueada",
    u"Frigorífico", u"Indústria de Rações", u"Curtume" };
const char16_t* const firmPlaces[] = { u"Central", u"do Cerrado", u"Pantanal", u"Araguaia", u"São Miguel",
    u"Nova Aliança", u"Paranaíba", u"Xingu", u"Boa Vista", u"Triângulo" };
// An advisor's code is the position plus one; purchaseOrder draws a code from 1 to the length of
// this list and relies on masterData having written them so.
const char16_t* const advisors[] = { u"Adélio Corretor", u"Baltazar Gonçalves", u"Cícero Assunção",
    u"Domingos Falcão", u"Érico Brandão", u"Genésio Romão", u"Hélio Peçanha", u"Ivonete Simões" };

// Pads to five and three digits and joins them without a hyphen: 74000 and 10 give "74000010".
QString cepText(int prefix, int suffix)
{
    return QStringLiteral("%1%2").arg(prefix, 5, 10, QLatin1Char('0')).arg(suffix, 3, 10, QLatin1Char('0'));
}

// Produces one data set and is meant for one run: its counters start at zero, so a second
// Generator on the same database would hand out the same ids again.
class Generator {
public:
    // Widens lastMonth to whole months, whichever day it holds. With a day in March and a scale of
    // 2, m_last is 31 March and m_first is 1 February, so the scale is the number of months
    // covered.
    Generator(sqlite3* handle, int scale, std::uint64_t seed, QDate lastMonth)
        : m_handle(handle)
        , m_random(seed)
        , m_scale(scale)
        , m_last(QDate(lastMonth.year(), lastMonth.month(), 1).addMonths(1).addDays(-1))
        , m_first(QDate(lastMonth.year(), lastMonth.month(), 1).addMonths(1 - scale))
    {
    }

    // The order is binding. suppliers fills the code lists that the daily steps draw from,
    // prepareStatements creates the statements they dereference, and accountingErrors needs the
    // last ids handed out by the loop.
    void run()
    {
        masterData();
        suppliers();
        prepareStatements();
        for (QDate day = m_first; day <= m_last; day = day.addDays(1)) {
            // Nothing is slaughtered or received on Sundays, and no random numbers are used for
            // them.
            if (day.dayOfWeek() == Qt::Sunday)
                continue;
            slaughterDay(day);
            receiptDay(day);
        }
        accountingErrors();
    }

private:
    // A random entry of a list. Draws are made one per statement: the order in which the operands
    // of an expression are evaluated is unspecified, and the data must not depend on the compiler.
    template <typename Entry, std::size_t size> Entry pickFrom(Entry const (&entries)[size])
    {
        // between includes both ends, hence the length minus one.
        return entries[m_random.between(0, int(size) - 1)];
    }

    // ---- master data ----
    void masterData()
    {
        // Inserts without a column list bind by position, so they depend on the table's column
        // order and must supply a value for each column. This holds for the other short inserts in
        // this class too.
        SqliteStatement state(m_handle, R"(INSERT INTO "KELVO_MAT.ESTADO" VALUES (?1, ?2))");
        for (const State& entry : states)
            state.run({ text(entry.uf), text(entry.name) });

        // The first parameter is used twice, so the code and the id of a city are the same number.
        SqliteStatement city(m_handle,
            R"(INSERT INTO "KELVO_FIN.CIDADE" (CODIGO, ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES (?1, ?1, ?2, ?3, ?4))");
        SqliteStatement cep(m_handle,
            R"(INSERT INTO "KELVO_FIN.CEP" (CEP, CODIGO_CIDADE, LOGRADOURO, BAIRRO) VALUES (?1, ?2, ?3, ?4))");
        const char16_t* streets[] = { u"Avenida Brasil", u"Rua São Sebastião", u"Rodovia BR-153, km 12",
            u"Rua Tiradentes", u"Avenida Goiás" };
        for (int index = 0; index < int(std::size(cities)); ++index) {
            const City& entry = cities[index];
            city.run({ qint64(index + 1), text(entry.name), text(entry.uf), qint64(5200000 + index * 37) });
            // The remainder keeps the street index within the five streets should cepsPerCity be
            // raised.
            for (int number = 0; number < cepsPerCity; ++number)
                cep.run({ cepText(entry.cepPrefix, number * 10), qint64(index + 1), text(streets[number % 5]),
                    QStringLiteral("Centro") });
        }

        SqliteStatement company(m_handle, R"(INSERT INTO "KELVO_FIS.EMPRESA"
            (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, CEP, CIDADE, UF, LOGOTIPO)
            VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
        SqliteStatement unit(m_handle, R"(INSERT INTO "KELVO_PEC.PARAM_ORDEM_COMPRA_GADO" VALUES (?1, ?2))");
        for (const Company& entry : companies) {
            const City& place = cities[entry.city];
            // Suffix 0 is the first one written for each city above, so a company's postal code
            // can be looked up. Only company 1 carries a logo; the others leave the column without
            // a value.
            company.run({ qint64(entry.code), text(entry.name), text(entry.tradeName), text(entry.cnpj),
                cepText(place.cepPrefix, 0), text(place.name), text(place.uf),
                entry.code == 1 ? backend::Value(demoLogoBitmap(240, 80)) : backend::Value() });
            if (entry.unit)
                unit.run({ qint64(entry.code), QString::fromLatin1(entry.unit) });
        }

        SqliteStatement group(m_handle, R"(INSERT INTO "KELVO_PEC.GRUPO_ESPECIE" VALUES (?1, ?2))");
        // These two codes are the ones Species::group uses, 1 for cattle and 2 for buffalo.
        group.run({ qint64(1), QStringLiteral("BOVINOS") });
        group.run({ qint64(2), QStringLiteral("BUBALINOS") });
        SqliteStatement genus(m_handle, R"(INSERT INTO "KELVO_PEC.GENERO" VALUES (?1, ?2))");
        for (int index = 0; index < int(std::size(genera)); ++index)
            genus.run({ qint64(index + 1), text(genera[index]) });
        SqliteStatement kind(m_handle, R"(INSERT INTO "KELVO_PEC.ESPECIE_GADO" VALUES (?1, ?2, ?3, ?4, ?5))");
        SqliteStatement grading(
            m_handle, R"(INSERT INTO "KELVO_PEC.CLASSIFICACAO_PESAGEM" VALUES (?1, ?2, ?3))");
        for (const Species& entry : species) {
            kind.run({ qint64(entry.id), text(entry.name), text(entry.sex), qint64(entry.genus),
                qint64(entry.group) });
            // Each species gets two gradings numbered from its id: species 3 has 31 and 32.
            // purchaseOrder rebuilds these numbers with the same formula instead of looking them
            // up.
            grading.run({ qint64(entry.id * 10 + 1), text(entry.name) + QStringLiteral(" - ACABAMENTO BOM"),
                qint64(entry.id) });
            grading.run({ qint64(entry.id * 10 + 2), text(entry.name) + QStringLiteral(" - ACABAMENTO MÉDIO"),
                qint64(entry.id) });
        }
        SqliteStatement advisor(m_handle, R"(INSERT INTO "KELVO_PEC.ASSESSOR" VALUES (?1, ?2))");
        for (int index = 0; index < int(std::size(advisors)); ++index)
            advisor.run({ qint64(index + 1), text(advisors[index]) });
        SqliteStatement form(m_handle, R"(INSERT INTO "KELVO_MAT.FORMA_PAGAMENTO" VALUES (?1, ?2, ?3))");
        for (const PaymentForm& entry : paymentForms)
            form.run({ qint64(entry.code), text(entry.name),
                entry.days == noDays ? backend::Value() : backend::Value(qint64(entry.days)) });
        SqliteStatement product(m_handle, R"(INSERT INTO "KELVO_VEN.PRODUTO" VALUES (?1, ?2, ?3, ?4))");
        for (const Product& entry : products)
            product.run({ text(entry.code), qint64(entry.sequence), text(entry.name), text(entry.unit) });
    }

    // Ranchers sell cattle; the other suppliers deliver raw material. A few have their city and
    // state in lower case, a few a postal code that KELVO_FIN.CEP does not know, a few none.
    void suppliers()
    {
        SqliteStatement insert(m_handle, R"(INSERT INTO "KELVO_MAT.FORNECEDOR"
            (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CPF_CNPJ, ENDERECO, CEP, CODIGO_CIDADE, CIDADE, UF, PECUARISTA)
            VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))");
        // Grows with the scale so that longer periods have more trading partners: a scale of 1
        // gives 240 suppliers and a scale of 2 gives 420.
        const int count = 180 * m_scale + 60;
        for (int code = 1; code <= count; ++code) {
            // Each fifth code is a dealer, the rest are ranchers: of 240 suppliers, 48 are dealers
            // and 192 ranchers. Both groups are therefore filled at the smallest scale, which the
            // later draws from them need.
            const bool rancher = code % 5 != 0;
            QString name;
            if (rancher) {
                name = text(pickFrom(firstNames));
                name += u' ' + text(pickFrom(lastNames));
                if (m_random.chance(0.3))
                    name += u' ' + text(pickFrom(lastNames));
            } else {
                name = text(pickFrom(firmWords));
                name += u' ' + text(pickFrom(firmPlaces));
                name += m_random.chance(0.5) ? QStringLiteral(" Ltda") : QStringLiteral(" S/A");
            }
            const int cityIndex = m_random.between(0, int(std::size(cities)) - 1);
            const City& place = cities[cityIndex];
            // Picks one of the suffixes 000 to 030 that masterData wrote for this city. It is
            // drawn before the exceptions are decided, so those don't change how many numbers are
            // used.
            backend::Value cep = cepText(place.cepPrefix, m_random.between(0, cepsPerCity - 1) * 10);
            const double postal = m_random.unit();
            // One draw splits the exceptions: below 0.03 the suffix becomes 999, from 0.03 up to
            // 0.04 the code is left out, and the remaining 96 % keep the known one.
            if (postal < 0.03)
                cep = cepText(place.cepPrefix, 999); // not in KELVO_FIN.CEP
            else if (postal < 0.04)
                cep = backend::Value();
            QString cityName = text(place.name);
            QString uf = text(place.uf);
            // City and state change together, so these rows no longer match the spelling in the
            // city table and test comparisons that ignore case.
            if (m_random.chance(0.04)) {
                cityName = cityName.toLower();
                uf = uf.toLower();
            }
            // Random digits in the punctuation of a personal or a company number; the last two are
            // drawn, not calculated. In such a chain of calls C++17 finishes each call before it
            // evaluates the next one's argument, so the draws keep their order.
            const QString document = rancher ? QStringLiteral("%1.%2.%3-%4")
                                                   .arg(m_random.between(100, 999))
                                                   .arg(m_random.between(100, 999))
                                                   .arg(m_random.between(100, 999))
                                                   .arg(m_random.between(10, 99))
                                             : QStringLiteral("%1.%2.%3/0001-%4")
                                                   .arg(m_random.between(10, 99))
                                                   .arg(m_random.between(100, 999))
                                                   .arg(m_random.between(100, 999))
                                                   .arg(m_random.between(10, 99));
            // A dealer's trade name is the first two words of its name: "Couros Central Ltda"
            // becomes "Couros Central".
            const QString tradeName = rancher
                ? text(farmNames[m_random.between(0, int(std::size(farmNames)) - 1)])
                : name.section(u' ', 0, 1);
            // The city code is written next to the name and state, which may be in lower case, so
            // the row still leads to the proper city through its code. Afterwards the supplier's
            // code joins the list for its group.
            insert.run({ qint64(code), name, tradeName, document, QStringLiteral("Zona Rural, s/n"), cep,
                qint64(cityIndex + 1), cityName, uf, rancher ? QStringLiteral("S") : QStringLiteral("N") });
            (rancher ? m_ranchers : m_dealers).push_back(code);
        }
    }

    // ---- cattle ----
    int pickCompany(bool slaughtering)
    {
        // Companies that don't slaughter get a weight of zero rather than being left out, so the
        // picked position is still a valid index into companies.
        std::vector<double> weights;
        for (const Company& entry : companies)
            weights.push_back(slaughtering && !entry.slaughters ? 0.0 : entry.share);
        return m_random.pick(weights);
    }

    // Weights in the order of the species table, so that a pick is an index into it, not a species
    // id.
    std::vector<double> speciesWeights() const
    {
        std::vector<double> weights;
        for (const Species& entry : species)
            weights.push_back(entry.weight);
        return weights;
    }

    void slaughterDay(QDate day)
    {
        // The number of orders per day doesn't depend on the scale, which only adds days and
        // suppliers.
        const int orders = m_random.between(10, 15);
        for (int count = 0; count < orders; ++count)
            purchaseOrder(day);
    }

    // Totals for the animals of one grading in one lot. The weights are plain sums; rounding to
    // three decimals is left to the caller.
    struct PriceLine {
        int grading;
        int heads;
        double liveWeight;
        double deadWeight;
    };

    // Creates one order from its terms to its settlement. Lots, animals and prices come first,
    // because the order's commission and tax are derived from their value; then the order row, its
    // payment forms and, in most cases, the settlement follow.
    void purchaseOrder(QDate day)
    {
        const Company& company = companies[pickCompany(true)];
        // The unit is null for a company without a parameter row, so it is tested before the
        // comparison. Where it isn't "@", prices are per kilogram.
        const bool byArroba = company.unit && QByteArrayView(company.unit) == "@";
        const qint64 order = ++m_orderId;
        const int rancher = m_ranchers[m_random.between(0, int(m_ranchers.size()) - 1)];
        const bool deadWeight = m_random.chance(0.7);
        const int heads = m_random.between(16, 92);
        const double km = roundTo(m_random.real(15, 650), 0);
        // Freight depends on distance and heads: 200 km with 40 heads at a rate of 0.50 costs
        // 4000.00.
        const double freight = roundTo(km * heads * m_random.real(0.35, 0.6), 2);
        const bool advised = m_random.chance(0.75);
        const double commissionRate = advised ? m_random.real(0.004, 0.012) : 0.0;
        // The whole day number without a time. Inside this method the name hides the method
        // slaughterDay.
        const double slaughterDay = dayNumber(day);

        // Species of the order, then the lots (a truck load each) and their price lines.
        const int kinds = m_random.chance(0.35) ? 2 : 1;
        // Both species are drawn even if the order uses one, and a braced list is evaluated from
        // left to right, so the draws have a fixed order. The two may turn out to be the same
        // species.
        std::array<int, 2> orderSpecies { m_random.pick(speciesWeights()), m_random.pick(speciesWeights()) };
        // Fixed once for the whole order, so its price lines differ only by species factor and a
        // small random spread.
        const double basePrice = dayPrice(day, deadWeight, byArroba);
        std::vector<qint64> lots;
        double nominal = 0;
        double icms = 0;
        int remaining = heads;
        int lotNumber = 0;
        while (remaining > 0) {
            // Takes a load of 18 to 40 heads or whatever is left. 50 heads may split into 28 and
            // then 22, and the last lot can be smaller than 18. At least one head is taken each
            // time, so the loop ends.
            const int lotHeads = std::min(remaining, m_random.between(18, 40));
            remaining -= lotHeads;
            const qint64 lot = ++m_lotId;
            lots.push_back(lot);
            const double lotTime = slaughterDay + timeOfDay(m_random.real(6.0, 21.5));
            m_insertLot->run({ lot, order, qint64(++lotNumber), lotTime,
                QStringLiteral("C-%1").arg(m_random.between(1, 48), 2, 10, QLatin1Char('0')) });
            int lotRemaining = lotHeads;
            for (int kind = 0; kind < kinds && lotRemaining > 0; ++kind) {
                // The last species takes the rest, so the lines of a lot add up to its heads. With
                // 25 heads the first may get 10 and the second 15; if the first draws all 25, the
                // loop stops without an empty second line.
                const int lineHeads = kind + 1 == kinds ? lotRemaining : m_random.between(1, lotRemaining);
                lotRemaining -= lineHeads;
                const Species& animal = species[orderSpecies[kind]];
                const int grading = animal.id * 10 + (m_random.chance(0.7) ? 1 : 2);
                const PriceLine line = slaughterAnimals(lot, grading, lineHeads, animal, lotTime);
                // For example a base of 298.00, a species factor of 0.93 and a spread of 1.01 give
                // 279.91.
                const double price = roundTo(basePrice * animal.priceFactor * m_random.real(0.98, 1.02), 2);
                // Only the weight the order is priced on carries the price; the other is for
                // the yield.
                const double deadPrice = deadWeight ? price : 0.0;
                const double livePrice = deadWeight ? 0.0 : price;
                // The "M" row with the carcass weight is written for each line, with a price of 0
                // when the order is priced on live weight.
                m_insertPrice->run({ ++m_priceId, lot, qint64(grading), QStringLiteral("M"),
                    qint64(line.heads), roundTo(line.deadWeight, 3), deadPrice });
                // The "V" row with the live weight is required when it carries the price. For
                // orders priced on dead weight it is added to about three lines in ten.
                if (!deadWeight || m_random.chance(0.3))
                    m_insertPrice->run({ ++m_priceId, lot, qint64(grading), QStringLiteral("V"),
                        qint64(line.heads), roundTo(line.liveWeight, 3), livePrice });
                // Uses the weight rounded as it is stored, so a total recalculated from the price
                // rows agrees with the order's.
                const double pricedWeight = roundTo(deadWeight ? line.deadWeight : line.liveWeight, 3);
                // An arroba is 15 kg: 3000 kg make 200 arrobas, worth 59600.00 at 298.00.
                const double value = (byArroba ? pricedWeight / 15.0 : pricedWeight) * price;
                nominal += value;
                // About one line in five bears tax at 1.2 % of its value; a line of 59600.00 adds
                // 715.20 to the order.
                if (m_random.chance(0.2))
                    icms += value * 0.012;
            }
            // Now and then a weighing correction without heads, left out of every total.
            if (m_random.chance(0.01))
                m_insertPrice->run({ ++m_priceId, lot, qint64(species[orderSpecies[0]].id * 10 + 1),
                    QStringLiteral("M"), qint64(0), 0.0, 0.0 });
        }
        const double commission = roundTo(nominal * commissionRate, 2);
        // Written after the lots that refer to its id, as commission and tax are known only now.
        // Without an advisor the code has no value and the commission is 0. The purchase date lies
        // 2 to 10 days before the slaughter.
        m_insertOrder->run({ order, qint64(company.code), qint64(rancher),
            advised ? backend::Value(qint64(m_random.between(1, int(std::size(advisors)))))
                    : backend::Value(),
            slaughterDay - m_random.between(2, 10), slaughterDay, qint64(deadWeight ? 1 : 0),
            m_random.chance(0.35) ? QStringLiteral("S") : QStringLiteral("N"), km, freight, commission,
            roundTo(icms, 2) });

        // The order records the form of the plan's first instalment only; a plan of 30 and 60 days
        // is stored as the 30-day form. The valid settlement below uses the same plan in full.
        const Plan& plan = cattlePlans[m_random.pick(planWeights(cattlePlans))];
        // The ordered payment forms; sometimes one without days, which the term ignores.
        m_insertOrderForm->run({ ++m_orderFormId, order, qint64(paymentFormFor(plan.days.front())), 100.0 });
        if (m_random.chance(0.05))
            m_insertOrderForm->run({ ++m_orderFormId, order, qint64(14), 0.0 });

        // Recent orders may still wait for their settlement.
        if (m_random.chance(0.03))
            return;
        const double gross = roundTo(nominal, 2);
        // A cancelled settlement comes before the valid one, for the same lots and gross but with
        // a plan of its own. Such an order has two settlements, and queries must tell them apart
        // by the cancelled flag.
        if (m_random.chance(0.06)) {
            const Plan& cancelledPlan = cattlePlans[m_random.pick(planWeights(cattlePlans))];
            settlement(order, company.code, rancher, slaughterDay, lots, gross, cancelledPlan, true);
        }
        settlement(order, company.code, rancher, slaughterDay, lots, gross, plan, false);
    }

    // Keeps the order of the list, so the picked position can index the same list of plans.
    static std::vector<double> planWeights(const std::vector<Plan>& plans)
    {
        std::vector<double> weights;
        for (const Plan& plan : plans)
            weights.push_back(plan.weight);
        return weights;
    }

    // The day's price per arroba or kilogram of the weight the order is priced on.
    double dayPrice(QDate day, bool deadWeight, bool byArroba)
    {
        // A slow up and down of 4 % over 46 days, without the maths library so that every
        // platform computes the same prices.
        const int phase = int(day.toJulianDay() % 46);
        // A triangle wave: phase 0 gives 1.04, phase 23 gives 0.96, and it rises again until the
        // cycle restarts. The carcass price per arroba thus moves between 309.92 and 286.08.
        const double trend = 1.0 + 0.04 * (double(std::abs(phase - 23)) / 11.5 - 1.0);
        const double perArrobaCarcass = 298.0 * trend;
        // An arroba price divided by 15 is the price per kilogram: 298.00 becomes about 19.87.
        if (deadWeight)
            return byArroba ? perArrobaCarcass : perArrobaCarcass / 15.0;
        // Live weight yields about 53 % carcass.
        return byArroba ? perArrobaCarcass * 0.53 : perArrobaCarcass * 0.53 / 15.0;
    }

    // One register per animal with its hot carcass weight, and its four quarters weighed cold.
    PriceLine slaughterAnimals(qint64 lot, int grading, int heads, const Species& animal, double time)
    {
        // The totals start at zero and grow with each animal below, so the price line matches the
        // sum of its registers.
        PriceLine line { grading, heads, 0, 0 };
        // The weight lost in cooling is drawn once and applies to all animals of this line.
        const double shrink = m_random.real(0.012, 0.026);
        for (int head = 0; head < heads; ++head) {
            const double live = roundTo(m_random.bell(animal.liveWeight, animal.liveWeight * 0.07), 1);
            // The yield of 51 to 55.5 % lies around the 53 % that dayPrice assumes, so both ways
            // of pricing an order lead to similar values.
            const double carcass = roundTo(live * m_random.real(0.51, 0.555), 1);
            line.liveWeight += live;
            line.deadWeight += carcass;
            const qint64 reg = ++m_registerId;
            // The animal number restarts at 1 for each price line, not for each lot, and all
            // animals of a line share the lot's time.
            m_insertRegister->run({ reg, lot, qint64(grading), qint64(head + 1), time, carcass });
            const double cold = carcass * (1.0 - shrink);
            // One forequarter is a little less than a quarter of the cold carcass, and the
            // hindquarter is the rest of its half. A carcass of 250 kg with a loss of 2 % is 245
            // kg cold; at 0.48 each forequarter weighs 58.8 and each hindquarter 63.7.
            const double fore = roundTo(cold * m_random.real(0.45, 0.49) / 2.0, 1);
            const double hind = roundTo(cold / 2.0 - fore, 1);
            static const char16_t* const quarters[] = { u"DE", u"DD", u"TE", u"TD" };
            // Runs parallel to the codes above: the first two quarters take the fore weight, the
            // last two the hind weight.
            const double weights[] = { fore, fore, hind, hind };
            // Adding 1.0 to the time puts the cold weighing exactly one day after the slaughter.
            for (int quarter = 0; quarter < 4; ++quarter)
                m_insertQuarter->run(
                    { ++m_quarterId, reg, text(quarters[quarter]), weights[quarter], time + 1.0 });
        }
        return line;
    }

    // Writes a settlement, its links to the order's lots, and its payments with their payables.
    // The cancelled flag is stored but changes nothing else in what is written.
    void settlement(qint64 order, int company, int rancher, double slaughterDay,
        const std::vector<qint64>& lots, double gross, const Plan& plan, bool cancelled)
    {
        const qint64 id = ++m_settlementId;
        const double date = slaughterDay + m_random.between(0, 2);
        // In four cases out of five 1.5 % of the gross is withheld: 894.00 on 59600.00. The
        // deduction adds a random amount of up to 60 to this.
        const double funrural = m_random.chance(0.8) ? gross * 0.015 : 0.0;
        const double deduction = roundTo(funrural + m_random.real(0, 60), 2);
        const double addition = m_random.chance(0.12) ? roundTo(gross * 0.01, 2) : 0.0;
        m_insertSettlement->run(
            { id, order, qint64(company), date, qint64(cancelled ? 1 : 0), gross, deduction, addition });
        // The settlement covers every lot of its order; there are no partial settlements.
        for (qint64 lot : lots)
            m_insertSettlementLot->run({ id, lot });
        // A few settlements record no payment rows: their order's payment forms give the term.
        if (m_random.chance(0.05))
            return;
        const double total = roundTo(gross - deduction + addition, 2);
        const int parts = int(plan.days.size());
        double paid = 0;
        for (int part = 0; part < parts; ++part) {
            // The last instalment takes what is left, so rounding can't change the total: 1000.00
            // in three parts is 333.33, 333.33 and 333.34.
            const double value = part + 1 == parts ? roundTo(total - paid, 2) : roundTo(total / parts, 2);
            paid += value;
            const int days = plan.days[part];
            // Stays without a value for a payment that has no title, and is stored so in the
            // payment row.
            backend::Value title;
            // Now and then a payment by compensation, without a title: the form's days count.
            if (!m_random.chance(0.08)) {
                const qint64 number = ++m_titleId;
                title = number;
                // Instalments run from the settlement date. The plan with -2 days makes a title
                // due before that date.
                const double due = date + days;
                // Original and current due date are separate columns; in about one title in ten
                // the current one is 1 to 5 days later. The link to a receipt stays empty.
                m_insertTitle->run({ number, qint64(company), qint64(rancher),
                    QStringLiteral("AC%1/%2").arg(id).arg(part + 1), qint64(part + 1), date, due,
                    due + (m_random.chance(0.1) ? m_random.between(1, 5) : 0), value, id, backend::Value() });
            }
            m_insertSettlementPayment->run(
                { ++m_settlementPaymentId, id, qint64(paymentFormFor(days)), title, value });
        }
    }

    // Prepares the statements that run many times, so their SQL is parsed once. The values passed
    // to run must follow the parameter order given here.
    void prepareStatements()
    {
        m_insertOrder
            = std::make_unique<SqliteStatement>(m_handle, R"(INSERT INTO "KELVO_PEC.ORDEM_COMPRA_GADO"
            (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, CODIGO_PECUARISTA, CODIGO_ASSESSOR, DATA_COMPRA, DATA_ABATE,
             PESO_MORTO, RASTREADO, KM_NEGOCIADO, VALOR_FRETE, VALOR_COMISSAO, VALOR_ICMS)
            VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12))");
        m_insertLot = std::make_unique<SqliteStatement>(
            m_handle, R"(INSERT INTO "KELVO_PEC.LOTE_ABATE" VALUES (?1, ?2, ?3, ?4, ?5))");
        m_insertPrice = std::make_unique<SqliteStatement>(
            m_handle, R"(INSERT INTO "KELVO_PEC.LOTE_ABATE_PRECO" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))");
        m_insertRegister = std::make_unique<SqliteStatement>(
            m_handle, R"(INSERT INTO "KELVO_PEC.REGISTRO_ABATE" VALUES (?1, ?2, ?3, ?4, ?5, ?6))");
        m_insertQuarter = std::make_unique<SqliteStatement>(
            m_handle, R"(INSERT INTO "KELVO_PCP.QUARTEIO" VALUES (?1, ?2, ?3, ?4, ?5))");
        m_insertOrderForm = std::make_unique<SqliteStatement>(
            m_handle, R"(INSERT INTO "KELVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA" VALUES (?1, ?2, ?3, ?4))");
        m_insertSettlement = std::make_unique<SqliteStatement>(
            m_handle, R"(INSERT INTO "KELVO_PEC.ACERTO" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
        m_insertSettlementLot = std::make_unique<SqliteStatement>(
            m_handle, R"(INSERT INTO "KELVO_PEC.ACERTO_LOTE" VALUES (?1, ?2))");
        m_insertSettlementPayment = std::make_unique<SqliteStatement>(
            m_handle, R"(INSERT INTO "KELVO_PEC.ACERTO_FORMA_PAGAMENTO" VALUES (?1, ?2, ?3, ?4, ?5))");
        // Serves settlements and receipts alike. A title is linked to exactly one of them:
        // settlement fills ID_ACERTO and receiptDay fills SEQUENCIAL_NOTA_ENTRADA, leaving the
        // other without a value. Both draw numbers from m_titleId.
        m_insertTitle = std::make_unique<SqliteStatement>(m_handle, R"(INSERT INTO "KELVO_FIN.TITULO_PAGAR"
            (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_DOCUMENTO, PARCELA, DATA_EMISSAO,
             DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA)
            VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11))");
        m_insertReceipt = std::make_unique<SqliteStatement>(m_handle, R"(INSERT INTO "KELVO_MAT.NOTA_ENTRADA"
            (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_NOTA_ENTRADA, SERIE, DATA_EMISSAO,
             DATA_RECEPCAO, TIPO_RECEPCAO, CODIGO_FORMA_PAGAMENTO, CANCELADA)
            VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))");
        m_insertReceiptItem = std::make_unique<SqliteStatement>(m_handle,
            R"(INSERT INTO "KELVO_MAT.NOTA_ENTRADA_ITEM" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))");
    }

    // ---- raw material ----
    // Receipts of every type: R, C and M reach the purchases of the report, D (returns) and
    // T (transfers) only its payment-term summary. Some arrive exactly at midnight, most during
    // the day, a few late at night.
    void receiptDay(QDate day)
    {
        const int count = m_random.between(9, 17);
        static const char16_t* const types[] = { u"R", u"C", u"M", u"D", u"T" };
        // Weights for the types above, position by position.
        const double typeWeights[] = { 55, 20, 15, 5, 5 };
        for (int index = 0; index < count; ++index) {
            const Company& company = companies[pickCompany(false)];
            const qint64 receipt = ++m_receiptId;
            // Most receipts come from dealers, but about 15 % come from ranchers, so a rancher can
            // have payables from both sources.
            const int supplier = m_random.chance(0.85)
                ? m_dealers[m_random.between(0, int(m_dealers.size()) - 1)]
                : m_ranchers[m_random.between(0, int(m_ranchers.size()) - 1)];
            // The second chance applies to the remaining 97 %. The latest time, 23.99 hours, is
            // 23:59:24, so an arrival can't slip into the next day, while exact midnight tests the
            // edges of date ranges.
            const double arrival = m_random.chance(0.03) ? 0.0
                : m_random.chance(0.05)                  ? timeOfDay(m_random.real(22.0, 23.99))
                                                         : timeOfDay(m_random.real(5.0, 20.0));
            const double received = dayNumber(day) + arrival;
            const double issued = dayNumber(day) - m_random.between(0, 3);
            const Plan& plan = receiptPlans[m_random.pick(planWeights(receiptPlans))];
            const bool titles = m_random.chance(0.8);
            // With titles the form matches the plan's first instalment. Without them the form is
            // the receipt's only hint at the term, and in one case out of five it is 14, the form
            // without days.
            m_insertReceipt->run(
                { receipt, qint64(company.code), qint64(supplier), qint64(m_random.between(1000, 99999)),
                    QStringLiteral("1"), issued, received, text(types[m_random.pick(typeWeights)]),
                    qint64(titles ? paymentFormFor(plan.days.front())
                                  : (m_random.chance(0.2) ? 14 : paymentFormFor(plan.days.front()))),
                    qint64(m_random.chance(0.02) ? 1 : 0) });

            const int items = m_random.between(1, 3);
            const int firstProduct = m_random.between(0, int(std::size(products)) - 1);
            const double freight = m_random.chance(0.6) ? roundTo(m_random.real(80, 900), 2) : 0.0;
            double total = 0;
            for (int item = 0; item < items; ++item) {
                // Steps through the products by three and wraps around, so up to three items are
                // different products: starting at 9 gives 9, 1 and 4.
                const Product& product = products[(firstProduct + item * 3) % int(std::size(products))];
                const double units = product.kgPerUnit > 1 ? double(m_random.between(8, 160)) : 1.0;
                // Counted goods vary by up to 10 % around their usual weight, so 100 hides of 31
                // kg weigh about 2790 to 3410 kg. Goods sold by weight get a weight directly.
                const double weight = product.kgPerUnit > 1
                    ? roundTo(units * product.kgPerUnit * m_random.real(0.9, 1.1), 3)
                    : roundTo(m_random.real(300, 12000), 3);
                // For goods sold by the kilogram, quantity and weight are the same number.
                const double quantity = product.kgPerUnit > 1 ? units : weight;
                // About one counted item in ten arrives one unit short. At least 8 units are
                // invoiced, so the result stays positive.
                const double receivedQuantity
                    = product.kgPerUnit > 1 && m_random.chance(0.1) ? quantity - 1 : quantity;
                const double receivedWeight = roundTo(weight * m_random.real(0.975, 1.0), 3);
                const double price = roundTo(product.pricePerKg * m_random.real(0.93, 1.07), 2);
                // Prices are per kilogram, so the value comes from the invoiced weight, not from
                // the number of units or the received weight.
                const double value = price * weight;
                total += value;
                m_insertReceiptItem->run({ receipt, qint64(item + 1), qint64(product.sequence), quantity,
                    weight, receivedQuantity, receivedWeight, price,
                    m_random.chance(0.5) ? roundTo(value * 0.12, 2) : 0.0, roundTo(freight / items, 2) });
            }
            // The receipt and its items are already written; only the payables are skipped.
            if (!titles)
                continue;
            const int parts = int(plan.days.size());
            double paid = 0;
            const double amount = roundTo(total, 2);
            for (int part = 0; part < parts; ++part) {
                // Splits the amount as settlement does, with the last part absorbing the rounding
                // difference.
                const double value
                    = part + 1 == parts ? roundTo(amount - paid, 2) : roundTo(amount / parts, 2);
                paid += value;
                // The term runs from the issue date, which may lie up to three days before the
                // arrival.
                const double due = issued + plan.days[part];
                m_insertTitle->run({ ++m_titleId, qint64(company.code), qint64(supplier),
                    QStringLiteral("NF%1/%2").arg(receipt).arg(part + 1), qint64(part + 1), issued, due, due,
                    value, backend::Value(), receipt });
            }
        }
    }

    // What the online accounting could not post: pending ones (one with a long description)
    // and some already dealt with.
    void accountingErrors()
    {
        SqliteStatement insert(m_handle, R"(INSERT INTO "KELVO_FIS.CONTABILIZACAO_ONLINE_ERRO"
            (ID_ERRO, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, PENDENTE)
            VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
        // Errors are dated relative to the last day of the period, so they stay recent whatever
        // month is generated.
        const double day = dayNumber(m_last);
        const QString longText = QStringLiteral(
            "Conta contábil de fornecedor não cadastrada para o pecuarista no plano de contas vigente. "
            "O lançamento de provisão do acerto não pôde ser gerado porque a conta de contrapartida "
            "exige centro de custo e o histórico padrão do evento não está parametrizado para a empresa. "
            "Verifique os parâmetros de integração contábil (evento ACERTO_GADO) e o cadastro do "
            "fornecedor.");
        // The counters now hold the last ids handed out, so the first three errors point to the
        // newest settlement, title and receipt.
        insert.run({ qint64(1), qint64(1), day, qint64(m_settlementId), QStringLiteral("ACERTO GADO"),
            QStringLiteral("AC%1").arg(m_settlementId), longText, qint64(1) });
        insert.run({ qint64(2), qint64(1), day, qint64(m_titleId), QStringLiteral("TÍTULO A PAGAR"),
            QStringLiteral("TP%1").arg(m_titleId),
            QStringLiteral("Período contábil fechado para a data de emissão."), qint64(1) });
        insert.run({ qint64(3), qint64(2), day - 1, qint64(m_receiptId), QStringLiteral("NOTA DE ENTRADA"),
            QStringLiteral("NF%1").arg(m_receiptId),
            QStringLiteral("Produto sem conta de estoque vinculada."), qint64(1) });
        // The one error already dealt with; it refers to the first receipt and lies 20 days back.
        insert.run({ qint64(4), qint64(3), day - 20, qint64(1), QStringLiteral("NOTA DE ENTRADA"),
            QStringLiteral("NF1"), QStringLiteral("Histórico padrão inexistente."), qint64(0) });
    }

    // Borrowed, not owned: nothing here closes it, and it must stay open for as long as the
    // generator is in use.
    sqlite3* m_handle;
    // The single source of randomness for all steps, seeded once in the constructor.
    DemoRandom m_random;
    int m_scale;
    QDate m_last;
    QDate m_first;
    // Supplier codes by group, filled by suppliers and drawn from by purchaseOrder and receiptDay.
    std::vector<int> m_ranchers;
    std::vector<int> m_dealers;
    // Each counter holds the last id used and is raised before use, so ids start at 1.
    qint64 m_orderId = 0, m_lotId = 0, m_priceId = 0, m_registerId = 0, m_quarterId = 0, m_orderFormId = 0;
    qint64 m_settlementId = 0, m_settlementPaymentId = 0, m_titleId = 0, m_receiptId = 0;
    // Null until prepareStatements has run; the daily steps dereference them without a check.
    std::unique_ptr<SqliteStatement> m_insertOrder, m_insertLot, m_insertPrice, m_insertRegister,
        m_insertQuarter, m_insertOrderForm, m_insertSettlement, m_insertSettlementLot,
        m_insertSettlementPayment, m_insertTitle, m_insertReceipt, m_insertReceiptItem;
};

} // namespace

// Entry point. The arguments are checked before the first row is written, and the SQL here neither
// begins nor commits a transaction, so that is left to the caller.
void fillDemoData(sqlite3* handle, int scale, std::uint64_t seed, QDate lastMonth)
{
    // A scale of 0 would put the first day after the last and produce no transactions at all.
    if (scale < 1)
        throw backend::ServerError(
            20001, QStringLiteral("a escala dos dados de demonstração deve ser 1 ou mais"));
    if (!lastMonth.isValid())
        throw backend::ServerError(20001, QStringLiteral("mês final inválido para os dados de demonstração"));
    Generator generator(handle, scale, seed, lastMonth);
    generator.run();
}

} // namespace erpdb::demo
