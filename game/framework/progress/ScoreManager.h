#pragma once

// Counts points by named score type. Each target identifies itself by a
// recognition token and counts once per score type; every first count adds
// the type's points to a total that never goes below 0. Nothing of it is
// saved.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "game/framework/save/ASaveSerializable.h"

class ScoreManager final : public Ostrel::GameSave::ASaveSerializable {
public:
    class IRecognizable {
    public:
        virtual ~IRecognizable() = default;
        [[nodiscard]] virtual std::int32_t RecognitionToken() const = 0;
    };

    // A target whose token is -1, for scores that count once in all.
    class tempRecognizable final : public IRecognizable {
    public:
        [[nodiscard]] std::int32_t RecognitionToken() const override { return -1; }
    };

    struct scoreType {
        std::int32_t value = 0;  // points per target, fixed when the entry is made
        std::vector<std::int32_t> TriggeredTokens;
        [[nodiscard]] std::int32_t Count() const {
            return static_cast<std::int32_t>(TriggeredTokens.size());
        }
    };

    struct ScoreResult {
        std::int32_t Count = 0;
        std::string ScoreName;
        std::int32_t Summ = 0;
    };

    struct ScoreGroupResult {
        std::int32_t TotCount = 0;
        std::int32_t TotSumm = 0;
        std::vector<ScoreResult> Items;
    };

    static inline tempRecognizable SinleItem;

    // The score keeper made last; empty once it is destroyed.
    [[nodiscard]] static ScoreManager* Main() { return main_.Get(); }

    void FireCustomScore(std::string_view scoreName, const IRecognizable& target);
    [[nodiscard]] ScoreResult GetResult(std::string_view scoreName) const;
    [[nodiscard]] ScoreGroupResult GetResult(const std::vector<std::string>& scoreNames) const;
    [[nodiscard]] std::int32_t GetCount(std::string_view scoreName) const;
    // Forgets every count; the total keeps its value.
    void ResetScore() { Scores.clear(); }
    [[nodiscard]] std::int32_t TotalScore() const { return totalScore_; }

    std::map<std::string, scoreType, std::less<>> Scores;

    // The score is not saved.
    void Serialize(engine::BinaryWriter&) override {}
    [[nodiscard]] engine::SerialStatus Deserialize(engine::BinaryReader&) override { return {}; }

protected:
    void Awake() override;

private:
    std::int32_t totalScore_ = 0;
    static inline engine::Ref<ScoreManager> main_;
};
