/*
 * Exercises the in-memory password store and legacy key store only through their public calls. A
 * save replaces the held value, remove can be repeated, and a preset value is there from the
 * start. Under concurrent saves and loads, each load must return one whole saved value.
 */
#include "store/InMemoryLegacyKeyStore.h"
#include "store/InMemoryPasswordStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace tobaru;

TEST(InMemoryPasswordStore, SavesReplacesAndRemoves)
{
    InMemoryPasswordStore store;
    EXPECT_FALSE(store.exists());
    EXPECT_EQ(store.load(), std::nullopt);
    store.save(QStringLiteral("first"));
    store.save(QStringLiteral("second"));
    EXPECT_TRUE(store.exists());
    EXPECT_EQ(store.load(), QStringLiteral("second"));
    store.remove();
    // A second remove on a store that is already empty must leave it empty and not fail.
    store.remove();
    EXPECT_FALSE(store.exists());
    EXPECT_EQ(store.load(), std::nullopt);

    InMemoryPasswordStore preset(QStringLiteral("given"));
    EXPECT_EQ(preset.load(), QStringLiteral("given"));
}

TEST(InMemoryPasswordStore, SharedBetweenThreadsEveryReadIsAWholeSavedValue)
{
    InMemoryPasswordStore store(QStringLiteral("start"));
    std::atomic<int> torn = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Every thread's value is 20 copies of a 21-character phrase, 420 characters, since t
        // stays one digit. A load counts as torn if it is missing, starts with other text or has
        // another length, while another thread's whole value is accepted.
        threads.emplace_back([&store, &torn, t] {
            const QString mine = QStringLiteral("password of thread %1 ").arg(t).repeated(20);
            for (int i = 0; i < 2000; ++i) {
                store.save(mine);
                const auto seen = store.load();
                if (!seen || !seen->startsWith(QStringLiteral("password of thread ")) || seen->size() != mine.size()) {
                    ++torn;
                }
                (void)store.exists();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // After all threads join, the store must still take and return a plain value.
    EXPECT_EQ(torn.load(), 0);
    store.save(QStringLiteral("last"));
    EXPECT_EQ(store.load(), QStringLiteral("last"));
}

TEST(InMemoryLegacyKeyStore, AnswersItsKey)
{
    EXPECT_EQ(InMemoryLegacyKeyStore().loadKey(), std::nullopt);
    const auto key = SymmetricKey::fromBytes(QByteArray(32, '\x5a'));
    EXPECT_EQ(InMemoryLegacyKeyStore(key).loadKey(), key);
}
