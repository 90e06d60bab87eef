/*
 * Turns the setup's arguments into run options, and command texts into words and back.
 * leer_opciones joins the arguments with unir_argumentos, then looks for each slash option in that
 * one line with buscar_opcion. buscar_opcion walks from one unquoted slash to the next through
 * siguiente_barra and compares letters with empieza_sin_caja. Only "/S" is read from the separate
 * arguments instead. partir_orden and citar work as a pair: a word quoted by citar splits back
 * into that same word.
 */
#include "packaging/linea_ordenes.hpp"

namespace corvanil::paquete {

namespace {

// These three marks open a quoted stretch for siguiente_barra, and buscar_opcion strips them from
// a value; partir_orden treats only the first two as quotes.
bool es_comilla(char c) {
    return c == '"' || c == '\'' || c == '`';
}

bool es_blanco(char c) {
    return c == ' ' || c == '\t';
}

// Works on ASCII only: bytes outside A–Z, including the bytes of UTF-8 letters, come back
// unchanged, so only Latin letters match across case.
char minuscula(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// This is a prefix test: "/Passive" starts with "/P", so an option matches on its leading letters
// and whatever follows them becomes its value.
bool empieza_sin_caja(std::string_view texto, std::string_view prefijo) {
    if (texto.size() < prefijo.size())
        return false;
    for (std::size_t i = 0; i < prefijo.size(); ++i)
        if (minuscula(texto[i]) != minuscula(prefijo[i]))
            return false;
    return true;
}

std::string_view recortar(std::string_view s) {
    while (!s.empty() && es_blanco(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && es_blanco(s.back()))
        s.remove_suffix(1);
    return s;
}

// Where the next "/" outside quoted stretches stands, from `desde` on; the end when there is none.
// A "/" found is outside quotes, so a scan may start again just after it.
std::size_t siguiente_barra(std::string_view linea, std::size_t desde) {
    // Holds the quote mark now open, or 0 outside quotes. Only the same mark closes it, so a
    // single-quoted stretch may hold a double quote, and an unclosed mark hides every slash up to
    // the end.
    char comilla = 0;
    for (std::size_t i = desde; i < linea.size(); ++i) {
        const char c = linea[i];
        if (comilla) {
            if (c == comilla)
                comilla = 0;
        } else if (es_comilla(c)) {
            comilla = c;
        } else if (c == '/') {
            return i;
        }
    }
    return linea.size();
}

} // namespace

std::string unir_argumentos(std::span<const std::string> argumentos) {
    std::string linea;
    for (const std::string& a : argumentos) {
        if (!linea.empty())
            linea += ' ';
        // An argument that carries its own quote marks is joined unchanged, since wrapping it
        // would nest quotes; one with no blank needs no quotes.
        bool blanco = a.find_first_of(" \t") != std::string::npos;
        bool comilla = a.find_first_of("\"'`") != std::string::npos;
        if (blanco && !comilla)
            linea += "\"" + a + "\"";
        else
            linea += a;
    }
    return linea;
}

// Reads the separate arguments, not the joined line, so "x /S" or "/S " as one argument never
// makes a run silent.
bool pide_silencio(std::span<const std::string> argumentos) {
    for (const std::string& a : argumentos)
        if (a == "/S")
            return true;
    return false;
}

std::optional<std::string> buscar_opcion(std::string_view linea, std::string_view nombre) {
    // Each candidate is an unquoted slash. On a mismatch the scan resumes one past it, which is
    // allowed because that slash was outside quotes; reaching the end means the option is absent.
    std::size_t i = siguiente_barra(linea, 0);
    while (i < linea.size() && !empieza_sin_caja(linea.substr(i), nombre))
        i = siguiente_barra(linea, i + 1);
    if (i == linea.size())
        return std::nullopt;

    // The value starts right after the matched letters: "/NSX" gives "/NS" the value "X". It ends
    // at the next unquoted slash, so in "/R/ARGS x" the option "/R" gets an empty value.
    const std::size_t inicio = i + nombre.size();
    const std::size_t fin = siguiente_barra(linea, inicio);
    std::string_view valor = recortar(linea.substr(inicio, fin - inicio));
    // Only a matching pair of marks is stripped: a value that opens with a double quote and ends
    // with a single one stays as it is, and "a" "b" loses just its outer pair.
    if (valor.size() >= 2 && es_comilla(valor.front()) && valor.back() == valor.front())
        valor = valor.substr(1, valor.size() - 2);
    return std::string(valor);
}

Opciones leer_opciones(std::span<const std::string> argumentos) {
    const std::string linea = unir_argumentos(argumentos);
    Opciones o;
    o.silencioso = pide_silencio(argumentos);
    o.pasivo = buscar_opcion(linea, "/P").has_value();
    o.sin_accesos = buscar_opcion(linea, "/NS").has_value();
    o.actualizacion = buscar_opcion(linea, "/UPDATE").has_value();
    o.abrir = buscar_opcion(linea, "/R").has_value();
    o.argumentos = buscar_opcion(linea, "/ARGS").value_or("");
    return o;
}

std::vector<std::string> partir_orden(std::string_view texto) {
    std::vector<std::string> palabras;
    std::string actual;
    bool en_palabra = false;
    char comilla = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        char c = texto[i];
        // Inside single quotes every byte is kept, backslashes included, until the closing mark.
        if (comilla == '\'') {
            if (c == '\'')
                comilla = 0;
            else
                actual += c;
        } else if (comilla == '"') {
            if (c == '\\' && i + 1 < texto.size() && (texto[i + 1] == '"' || texto[i + 1] == '\\'))
                actual += texto[++i];
            else if (c == '"')
                comilla = 0;
            else
                actual += c;
        } else if (es_blanco(c)) {
            if (en_palabra)
                palabras.push_back(std::move(actual));
            actual.clear();
            en_palabra = false;
        } else {
            // Opening a quote marks a word even if it stays empty, so "" gives an empty word.
            // Quotes in the middle of a word join its pieces: ab"cd ef"g is one word.
            en_palabra = true;
            if (c == '"' || c == '\'')
                comilla = c;
            else
                actual += c;
        }
    }
    // An unclosed quote at the end still closes its word with whatever was gathered.
    if (en_palabra)
        palabras.push_back(std::move(actual));
    return palabras;
}

// Escapes exactly the two bytes that partir_orden unescapes inside double quotes, so the round
// trip holds: c"d becomes "c\"d".
std::string citar(std::string_view palabra) {
    std::string out = "\"";
    for (char c : palabra) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace corvanil::paquete
