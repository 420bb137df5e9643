#include "form_decoder.h"
#include "json_body.h"

#include <QElapsedTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <vector>

namespace korvo::server::testing {
namespace {
namespace body_fuzz_test_impl {

// Depth of a value, walked with a stack of our own so a deep value cannot overflow the test.
int depthOf(const Json &root, bool *allFinite)
{
    int deepest = 0;
    std::vector<std::pair<const Json *, int>> todo { { &root, 1 } };
    while (!todo.empty()) {
        const auto [value, depth] = todo.back();
        todo.pop_back();
        if (value->is_number_float() && !std::isfinite(value->get<double>())) {
            *allFinite = false;
        }
        if (value->is_structured()) {
            deepest = std::max(deepest, depth);
            for (const Json &child : *value) {
                todo.push_back({ &child, depth + 1 });
            }
        }
    }
    return deepest;
}

// Pieces that reach the readers' limits and corners: nesting, indexes, boundaries, numbers
// out of range, surrogates and bytes that are not UTF-8.
const std::vector<QByteArray> kPieces = { "[", "{", "]", "}", "{\"a\":", "[0]", "[99999]", "[b]", "[]", "[",
    "\r\n--zz\r\n", "\r\n--zz--", "Content-Disposition: form-data; name=\"", "; filename=\"x.png\"",
    "\r\n\r\n", "1e400", "-1e308", "NaN", "\\ud800", "\\udc00\\ud800", "\xff", "\xc3\x28", "\xed\xa0\x80",
    "\"", "\\", "0", "18446744073709551616", ",", ":" };

const std::vector<QByteArray> kSeeds = {
    R"({"name":"Ann","items":[{"qty":2,"price":1.5}],"n":null,"ok":true})",
    R"([1,[2,[3,{"a":[4]}]]])",
    R"({"s":"caf\u00e9 \ud83d\ude00"})",
    "--zz\r\nContent-Disposition: form-data; name=\"items[0][qty]\"\r\n\r\n2\r\n"
    "--zz\r\nContent-Disposition: form-data; name=\"items[1][qty]\"\r\n\r\n3\r\n"
    "--zz\r\nContent-Disposition: form-data; name=\"_method\"\r\n\r\nPATCH\r\n"
    "--zz\r\nContent-Disposition: form-data; name=\"image\"; filename=\"a.png\"\r\n\r\n\x89PNG\r\n--zz--\r\n",
};

QByteArray mutate(QByteArray input, std::mt19937_64 &random)
{
    const auto pick = [&random](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
    const int steps = 1 + int(random() % 8);
    for (int i = 0; i < steps; ++i) {
        const size_t at = pick(size_t(input.size()) + 1);
        switch (random() % 6) {
        case 0: // a piece, sometimes many times over
            input.insert(qsizetype(at), kPieces[pick(kPieces.size())].repeated(random() % 4 == 0 ? 200 : 1));
            break;
        case 1:
            if (!input.isEmpty()) {
                input[qsizetype(pick(size_t(input.size())))] = char(random());
            }
            break;
        case 2:
            input.remove(qsizetype(at), qsizetype(pick(16)));
            break;
        case 3:
            input.insert(qsizetype(at), input.mid(qsizetype(pick(size_t(input.size()))), 32));
            break;
        case 4:
            input.insert(qsizetype(at), char(random()));
            break;
        default:
            input.truncate(qsizetype(at));
            break;
        }
    }
    return input;
}

} // namespace body_fuzz_test_impl

using namespace body_fuzz_test_impl;

// Random bodies for a bounded time: neither reader may throw, and what they accept is within
// their limits and can be written out again. KORVO_FUZZ_SEED repeats a run; KORVO_FUZZ_MS
// lengthens it.
TEST(BodyFuzz, ReadersRefuseOrKeepTheirLimits)
{
    const quint64 seed = qEnvironmentVariableIsSet("KORVO_FUZZ_SEED")
        ? qEnvironmentVariable("KORVO_FUZZ_SEED").toULongLong()
        : std::random_device()();
    const int budgetMs
        = qEnvironmentVariableIsSet("KORVO_FUZZ_MS") ? qEnvironmentVariableIntValue("KORVO_FUZZ_MS") : 1500;
    std::cout << "BodyFuzz: seed " << seed << " (KORVO_FUZZ_SEED=" << seed << " repeats it)" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937_64 random(seed);

    QElapsedTimer timer;
    timer.start();
    int runs = 0;
    while (timer.elapsed() < budgetMs) {
        const QByteArray input = mutate(kSeeds[size_t(random() % kSeeds.size())], random);
        const auto where = [&] {
            return "seed " + std::to_string(seed) + ", run " + std::to_string(runs) + ", input "
                + input.left(120).toHex().toStdString();
        };
        ++runs;
        try {
            if (const auto json = json_body::read(input)) {
                bool finite = true;
                EXPECT_LE(depthOf(*json, &finite), json_body::kMaxDepth) << where();
                EXPECT_TRUE(finite) << where();
                EXPECT_NO_THROW((void)json->dump()) << where();
            }
            if (const auto form = form_decoder::decode("multipart/form-data; boundary=zz", input)) {
                bool finite = true;
                EXPECT_LE(depthOf(form->fields, &finite), form_decoder::kMaxFieldDepth) << where();
                EXPECT_NO_THROW((void)form->fields.dump()) << where();
                EXPECT_LE(form->fields.dump().size(), size_t(input.size()) * 40 + 64) << where();
            }
        } catch (const std::exception &e) {
            ADD_FAILURE() << "threw " << e.what() << " at " << where();
        }
        if (HasFailure()) {
            break;
        }
    }
    std::cout << "BodyFuzz: " << runs << " inputs" << std::endl;
}

} // namespace
} // namespace korvo::server::testing
