#pragma once

#include <HealthCheck.h>
#include <PluginModule.h>

#include <gtest/gtest.h>

// A test of calls a hostile host makes: each starts with a fresh instance
// of the module, and whatever it does, the instance must work afterwards.
class HostileCall : public ::testing::Test
{
protected:
    // The module stays loaded for the whole program, as in a host.
    static PluginModule& module()
    {
        static PluginModule loaded (PluginModule::getBuiltBinary());
        return loaded;
    }

    void SetUp() override
    {
        ASSERT_NE (module().getFactory(), nullptr) << module().getError();
        instance = std::make_unique<PluginInstance> (*module().getFactory());
        ASSERT_TRUE (instance->isValid()) << instance->getError();
    }

    // Fails the test, naming the case, if the instance no longer works.
    void expectHealthy (const juce::String& afterWhat)
    {
        const auto error = checkHealth (*instance);
        EXPECT_TRUE (error.isEmpty()) << "after " << afterWhat << ": " << error;
    }

    // A new instance for the next case of a table.
    void renew()
    {
        instance = std::make_unique<PluginInstance> (*module().getFactory());
        ASSERT_TRUE (instance->isValid()) << instance->getError();
    }

    std::unique_ptr<PluginInstance> instance;
};
