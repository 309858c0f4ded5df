/*
 * Loads the built VST3 binary with juce::DynamicLibrary and checks what its plug-in factory
 * reports through IPluginFactory, IPluginFactory2 and IPluginFactory3. SetUp opens the library,
 * enters the module and fetches the factory. Each test reads class information, querying the newer
 * interfaces itself and storing them in the fixture. TearDown releases every interface held, calls
 * ModuleExit only if entry succeeded, then closes the library, in that order.
 */
#include "HostedPlugin.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <gtest/gtest.h>

// These tests read the factory the way a host's scanner does before any
// framework is involved: open the shared object, enter the module, ask
// GetPluginFactory and read what each factory interface reports.
namespace
{
using namespace Steinberg;

using ModuleEntryFunction = bool (PLUGIN_API*) (void*);
using ModuleExitFunction = bool (PLUGIN_API*)();
using GetFactoryFunction = IPluginFactory*(PLUGIN_API*) ();

constexpr uint32 manufacturerCode = 0x506C6D72; // 'Plmr'
constexpr uint32 pluginCode = 0x546E3432;       // 'Tn42'

// One class the factory must list: its category text and the second word of its class ID. The
// first word and the two codes above are shared by both classes.
struct ExpectedClass
{
    const char* category;
    uint32 secondWord;
};

const ExpectedClass expectedClasses[] = {
    {"Audio Module Class", 0x9182FAEB},
    {"Component Controller Class", 0x1234ABCD},
};

// Turns a UTF-16 string from the Unicode class info into std::string, so EXPECT_EQ can compare it
// with plain text and print both sides on failure.
std::string toText (const char16* text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text))).toStdString();
}

// Compares IDs as text so a mismatch prints both IDs readably; the zeroed buffer leaves room for
// the hex digits and a terminator.
std::string toText (const FUID& id)
{
    char8 text[64]{};
    id.toString (text);
    return text;
}

// Yields the interface only when queryInterface reports kResultOk, otherwise nullptr. The returned
// pointer holds a reference, which TearDown releases once the test stores it in factory2 or
// factory3.
template<typename Interface>
Interface* queryFactory (IPluginFactory& factory)
{
    void* result = nullptr;
    return factory.queryInterface (Interface::iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}

class ModuleFactory : public ::testing::Test
{
protected:
    // Follows a host's load order: open the binary, enter the module if it exports ModuleEntry,
    // then ask for the factory. Any failed assertion ends SetUp and fails the test.
    void SetUp() override
    {
        const auto path = HostedPlugin::getModuleBinary().getFullPathName();
        ASSERT_TRUE (library.open (path)) << path;

        if (auto* entry = reinterpret_cast<ModuleEntryFunction> (library.getFunction ("ModuleEntry")))
        {
            ASSERT_TRUE (entry (library.getNativeHandle()));
            entered = true;
        }

        auto* getFactory = reinterpret_cast<GetFactoryFunction> (library.getFunction ("GetPluginFactory"));
        ASSERT_NE (getFactory, nullptr);
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    void TearDown() override
    {
        // Releases the newer interfaces before the base factory; pointers a test never queried
        // stay null and are skipped.
        for (auto* unknown : {static_cast<FUnknown*> (factory3), static_cast<FUnknown*> (factory2), static_cast<FUnknown*> (factory)})
            if (unknown != nullptr)
                unknown->release();

        // Runs only after every reference is released, so the module exits with no factory
        // interface still held.
        if (auto* exit = reinterpret_cast<ModuleExitFunction> (library.getFunction ("ModuleExit")); entered && exit != nullptr)
        {
            EXPECT_TRUE (exit());
        }

        library.close();
    }

    // The index of the class with the given category, or -1.
    int32 findClass (const char* category)
    {
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info{};

            if (factory->getClassInfo (i, &info) == kResultOk && std::string (info.category) == category)
                return i;
        }

        return -1;
    }

    juce::DynamicLibrary library;
    bool entered = false;
    IPluginFactory* factory = nullptr;
    IPluginFactory2* factory2 = nullptr;
    IPluginFactory3* factory3 = nullptr;
};
} // namespace

TEST_F (ModuleFactory, ReportsTheVendorWithUnicodeClassInformation)
{
    // The flags are checked twice, against the SDK's kUnicode name and against its number, 16.
    PFactoryInfo info{};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);

    EXPECT_STREQ (info.vendor, "Pellumar");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
    EXPECT_EQ (info.flags, 16);
}

TEST_F (ModuleFactory, HasTheComponentAndTheEditControllerClasses)
{
    ASSERT_EQ (factory->countClasses(), 2);

    for (const auto& expected : expectedClasses)
    {
        SCOPED_TRACE (expected.category);
        const auto index = findClass (expected.category);
        ASSERT_GE (index, 0);

        PClassInfo info{};
        ASSERT_EQ (factory->getClassInfo (index, &info), kResultOk);

        // The expected ID is built from four words: 0xABCDEF01 for both classes, the table's
        // second word, then the manufacturer and plug-in codes.
        const FUID expectedId (0xABCDEF01, expected.secondWord, manufacturerCode, pluginCode);
        EXPECT_EQ (toText (FUID::fromTUID (info.cid)), toText (expectedId));
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_STREQ (info.name, "Pellumar Tarnwell");
    }
}

TEST_F (ModuleFactory, DescribesEachClassThroughFactory2)
{
    factory2 = queryFactory<IPluginFactory2> (*factory);
    ASSERT_NE (factory2, nullptr);

    for (const auto& expected : expectedClasses)
    {
        SCOPED_TRACE (expected.category);
        const auto index = findClass (expected.category);
        ASSERT_GE (index, 0);

        PClassInfo2 info{};
        ASSERT_EQ (factory2->getClassInfo2 (index, &info), kResultOk);

        const FUID expectedId (0xABCDEF01, expected.secondWord, manufacturerCode, pluginCode);
        EXPECT_EQ (toText (FUID::fromTUID (info.cid)), toText (expectedId));
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_STREQ (info.name, "Pellumar Tarnwell");
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_STREQ (info.subCategories, "Fx");
        EXPECT_STREQ (info.vendor, "Pellumar");
        EXPECT_STREQ (info.version, "0.0.1");
        EXPECT_STREQ (info.sdkVersion, "VST 3.8.0");
    }
}

TEST_F (ModuleFactory, DescribesEachClassInUnicodeThroughFactory3)
{
    factory3 = queryFactory<IPluginFactory3> (*factory);
    ASSERT_NE (factory3, nullptr);

    for (const auto& expected : expectedClasses)
    {
        SCOPED_TRACE (expected.category);
        const auto index = findClass (expected.category);
        ASSERT_GE (index, 0);

        // In the Unicode info, name, vendor, version and SDK version are UTF-16 and go through
        // toText; category and subcategories stay narrow strings.
        PClassInfoW info{};
        ASSERT_EQ (factory3->getClassInfoUnicode (index, &info), kResultOk);

        const FUID expectedId (0xABCDEF01, expected.secondWord, manufacturerCode, pluginCode);
        EXPECT_EQ (toText (FUID::fromTUID (info.cid)), toText (expectedId));
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_EQ (toText (info.name), "Pellumar Tarnwell");
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_STREQ (info.subCategories, "Fx");
        EXPECT_EQ (toText (info.vendor), "Pellumar");
        EXPECT_EQ (toText (info.version), "0.0.1");
        EXPECT_EQ (toText (info.sdkVersion), "VST 3.8.0");
    }
}
