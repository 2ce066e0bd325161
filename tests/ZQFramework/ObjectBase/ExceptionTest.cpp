// Exception texts, the raising checks and result texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZQFramework/ObjectBase/Exception.h"

namespace {

// Splits on the " : " separator: "A : B : C" gives {"A", "B", "C"}; text without a separator gives
// one field, and empty text gives one empty field.
std::vector<std::string> Fields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    // start skips the three characters of the separator just found.
    for (size_t at; (at = text.find(" : ", start)) != std::string::npos; start = at + 3)
        fields.push_back(text.substr(start, at - start));
    fields.push_back(text.substr(start));
    return fields;
}

struct Raiser {
    int line = 0;
    void NoMessage()
    {
        // clang-format off
        line = __LINE__; ZQ_THROW_OUT_OF_RANGE();
        // clang-format on
    }
    void WithMessage() { ZQ_THROW_LOGIC_ERROR("Undo() not implemented for RefCountedObject"); }
    void NullCheck(void* p) { THROW_IF_NULL(p, "Child Control Not Found"); }
    void Verify(ZQRESULT r) { VERIFY_SUCCEEDED(r); }
};

// Runs the callable and returns what() of an exception of type Catch; any other exception type
// escapes, and when nothing is thrown the marker text makes the field checks fail.
template <class Catch, class F>
std::string TextOf(F&& raise)
{
    try {
        raise();
    } catch (const Catch& e) {
        return e.what();
    }
    return "<nothing raised>";
}

}  // namespace

TEST(ExceptionText, EveryKindJoinsItsFieldsInOrder)
{
    struct Case {
        const char* kind;
        std::string text;
    };
    const Case cases[] = {
        {"Logic Error", TextOf<std::logic_error>([] { ZQ_THROW_LOGIC_ERROR("m"); })},
        {"Runtime Error", TextOf<std::runtime_error>([] { ZQ_THROW_RUNTIME_ERROR("m"); })},
        {"Out of Range", TextOf<std::out_of_range>([] { ZQ_THROW_OUT_OF_RANGE("m"); })},
        {"Domain Error", TextOf<std::domain_error>([] { ZQ_THROW_DOMAIN_ERROR("m"); })},
        {"Invalid Argument", TextOf<std::invalid_argument>([] { ZQ_THROW_INVALID_ARGUMENT("m"); })},
        {"Bad Alloc", TextOf<std::bad_alloc>([] { ZQ_THROW_BAD_ALLOC("m"); })},
    };
    for (const Case& c : cases) {
        const auto fields = Fields(c.text);
        // Five fields: kind, message, method, file and line.
        ASSERT_EQ(fields.size(), 5u) << c.text;
        EXPECT_EQ(fields[0], c.kind);
        EXPECT_EQ(fields[1], "m");
        // The method field holds the class that gtest generates for this test body.
        EXPECT_NE(fields[2].find("EveryKindJoinsItsFieldsInOrder_Test::TestBody"), std::string::npos)
            << fields[2];
        EXPECT_NE(fields[3].find("ExceptionTest.cpp"), std::string::npos);
        // rfind(..., 0) can only match at position 0, so this checks that the field starts with
        // "Line ".
        EXPECT_EQ(fields[4].rfind("Line ", 0), 0u);
    }
}

TEST(ExceptionText, CheckWithoutMessageHasFourFieldsWithMethodAfterKind)
{
    Raiser r;
    const auto fields = Fields(TextOf<std::out_of_range>([&] { r.NoMessage(); }));
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0], "Out of Range");
    // Without a message the method follows the kind directly, and the anonymous namespace appears
    // as "{anonymous}".
    EXPECT_EQ(fields[1], "{anonymous}::Raiser::NoMessage");
    EXPECT_EQ(fields[3], "Line " + std::to_string(r.line));
}

TEST(ExceptionText, NullPointerCheckHasSixFields)
{
    Raiser r;
    int object = 0;
    EXPECT_NO_THROW(r.NullCheck(&object));
    const auto fields = Fields(TextOf<std::runtime_error>([&] { r.NullCheck(nullptr); }));
    // The null check adds a "Null Pointer" field before the message, which gives six fields.
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[0], "Runtime Error");
    EXPECT_EQ(fields[1], "Null Pointer");
    EXPECT_EQ(fields[2], "Child Control Not Found");
    EXPECT_EQ(fields[3], "{anonymous}::Raiser::NullCheck");
}

TEST(ExceptionText, VerifySucceededPassesSuccessAndRaisesEveryFailure)
{
    Raiser r;
    EXPECT_NO_THROW(r.Verify(S_OK));
    // S_FALSE counts as success and does not raise.
    EXPECT_NO_THROW(r.Verify(S_FALSE));
    // ZQ_STARTUP_EXIT_CODE_SET is raised like any other failure.
    for (ZQRESULT failure : {E_FAIL, ZQ_STARTUP_EXIT_CODE_SET}) {
        const auto fields = Fields(TextOf<ZQ::FailedResultException>([&] { r.Verify(failure); }));
        ASSERT_EQ(fields.size(), 5u);
        EXPECT_EQ(fields[0], "Failed Result");
        // The second field is the result's own text from ResultToString.
        EXPECT_EQ(fields[1], ZQ::FailedResultException::ResultToString(failure));
        EXPECT_EQ(fields[2], "{anonymous}::Raiser::Verify");
    }
}

TEST(ExceptionCatch, FrameworkErrorIsCaughtAsItselfItsStandardBasesAndExceptionBase)
{
    try {
        // An out-of-range error can be caught as std::logic_error.
        ZQ::ThrowOutOfRange("Out of Range : x : Line 1");
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Out of Range : x : Line 1");
    }
    try {
        ZQ::ThrowOutOfRange("text");
    } catch (const ZQ::ExceptionBase& e) {
        EXPECT_STREQ(e.What(), "text");
        // What() and what() give the same text.
        EXPECT_STREQ(e.What(), dynamic_cast<const std::exception&>(e).what());
    }
    EXPECT_THROW(ZQ::ThrowFailedResult("f"), std::exception);
    EXPECT_THROW(ZQ::ThrowBadAlloc("b"), std::bad_alloc);
    try {
        ZQ::ThrowBadAlloc("Bad Alloc : site");
    } catch (const ZQ::ExceptionBase& e) {
        // The text given to ThrowBadAlloc is still returned by What() through the framework base
        // class.
        EXPECT_STREQ(e.What(), "Bad Alloc : site");  // the text survives std::bad_alloc
    }
}

TEST(ResultText, IsLowerCaseHexWithoutPrefixOrLeadingZeros)
{
    // Codes are shown in lower-case hex with no prefix or leading zeros; E_OUTOFMEMORY shows the
    // lower-case 'e'.
    const std::pair<ZQRESULT, const char*> cases[] = {
        {0, "ZQRESULT = 0"},
        {1, "ZQRESULT = 1"},
        {E_FAIL, "ZQRESULT = 80004005"},
        {E_INVALIDARG, "ZQRESULT = 80070057"},
        {E_OUTOFMEMORY, "ZQRESULT = 8007000e"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ZQ::FailedResultException::ResultToString(code), text);
}

TEST(FunctionName, SignaturesReduceToQualifiedNames)
{
    // Return types, parameter lists and trailing qualifiers are dropped, a "[with ...]" template
    // note is kept, "operator()" is not cut at its own parentheses, and empty text stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"void ZQ::LRefCountedObject::SetUnshareable(bool)", "ZQ::LRefCountedObject::SetUnshareable"},
        {"ZQ::LFoo::LFoo()", "ZQ::LFoo::LFoo"},
        {"static ZQ::RCPtr<T> ZQ::RCPtr<T>::Downcast(const Q&) [with T = ZQ::LButton]",
         "ZQ::RCPtr<T>::Downcast [with T = ZQ::LButton]"},
        {"std::map<int, int> Make(int)", "Make"},
        {"bool ZQ::A::operator()(int) const", "ZQ::A::operator()"},
        {"", ""},
    };
    for (const auto& [signature, name] : cases)
        EXPECT_EQ(ZQ::QualifiedFunctionName(signature), name) << signature;
}
