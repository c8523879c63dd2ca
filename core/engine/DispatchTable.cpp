/*
 * Maps indicator keywords to the algorithms that compute them, and answers questions about a
 * keyword from the same table. A row joins a name to a function, a horizon saying whether results
 * depend on later rows, and a mask of the parameters that are levels and not lengths.
 * DispatchAlgorithms runs the matching rows on the caller's run, while the query functions search
 * the table without running anything. Names are compared exactly, and a few occur twice, so the
 * lookups differ in how they treat a repeated name.
 */
#include "engine/DispatchTable.h"

#include "indicators/BandsRsi.h"
#include "indicators/Directional.h"
#include "indicators/Macd.h"
#include "indicators/Momentum.h"
#include "indicators/MovingAverages.h"
#include "indicators/Oscillators.h"
#include "indicators/RegressionSar.h"
#include "indicators/TaLib.h"
#include "indicators/Volume.h"

namespace tavo {
namespace {

// Names that are listed but have no algorithm: the preset error 1 stays.
void NotImplemented(IndicatorRun&) {}
// "sma" and "tema" are listed a second time; that entry does nothing and the
// keyword succeeds through the first.
void SecondEntry(IndicatorRun&) {}

// The band distance is one deviation of the whole series, lsf fits the
// whole series, and a zigzag pivot rewrites the rows before it: those rows
// depend on later rows. Every other row reads rows 0..i only.
constexpr Horizon kAhead = Horizon::kLooksAhead;
// Spelled out in the rows that also give a level mask, because the fields are positional and the
// horizon comes before the mask.
constexpr Horizon kPast = Horizon::kPastOnly;

// The levels: band multipliers, thresholds, weights and the divisor of the
// weighted price, the zigzag's percentage. Their algorithms take any value
// (and refuse the few they cannot use themselves).
constexpr LevelMask kBandMultiplier = LevelParameter(2);
// For "tabbands", which takes two multipliers, as parameters 2 and 3, where the workbench's own
// bands take one.
constexpr LevelMask kBandMultipliers = LevelParameter(2) | LevelParameter(3);
// The same bit as kBandMultiplier under its own name, so that either meaning can move to another
// parameter without changing the other's rows.
constexpr LevelMask kThreshold = LevelParameter(2);
// Parameters 4 and 5 of "stochobos"; its other parameters count as lengths.
constexpr LevelMask kBounds = LevelParameter(4) | LevelParameter(5);
// In "hlc" the first four parameters are levels, so none of these is treated as a length.
constexpr LevelMask kWeights =
    LevelParameter(1) | LevelParameter(2) | LevelParameter(3) | LevelParameter(4);
// The first parameter of "filter" and its alias "zigzag", a position that is a length in most
// other rows.
constexpr LevelMask kPercent = LevelParameter(1);

// Aliases are separate rows sharing a function, such as "rsi"-style names for one algorithm or
// "filter" and "zigzag" for Filter. Horizon and levels belong to the row and not to the function,
// so a new alias has to repeat them or the queries will answer differently for it. For a repeated
// name the order counts too: ParameterKindOf takes the first row, so the real entry of "sma" and
// "tema" stands before the SecondEntry one.
constexpr DispatchRow kDispatchList[] = {
    {"above", Above},
    {"below", Below},
    {"cross", Cross},
    {"accel", Sma},
    {"sma", Sma},
    {"movs", Sma},
    {"wma", Wma},
    {"movw", Wma},
    {"ema", Ema},
    {"move", Ema},
    {"tma", Tma},
    {"movt", Tma},
    {"ama", Ama},
    {"mova", Ama},
    {"vidya", Vidya},
    {"movv", Vidya},
    {"tema", Tema},
    {"mov3e", Tema},
    {"trix", Tema},
    {"temawt", TemaWt},
    {"mov3ewt", TemaWt},
    {"trixwt", TemaWt},
    {"qstick", Qstick},
    {"macd", Macd},
    {"macdt", MacdT},
    {"macdwt", MacdWt},
    {"macdosc", MacdOsc},
    {"macdx", MacdX},
    {"macdlx", MacdLx},
    {"macdxc", MacdXc},
    {"macdbsc", MacdBsc},
    {"macds", MacdS},
    {"macdts", MacdTs},
    {"bbands", BBands, kAhead, kBandMultiplier},
    {"bbandt", BBandT, kAhead, kBandMultiplier},
    {"bbandb", BBandB, kAhead, kBandMultiplier},
    {"bbandx", BBandX, kAhead, kBandMultiplier},
    {"rsi", Rsi},
    {"rsic", RsiC, kPast, kThreshold},
    {"rsit", RsiT},
    {"mfi", Mfi},
    {"sar", Sar},
    {"cmo", Cmo},
    {"cmoc", CmoC, kPast, kThreshold},
    {"cmot", CmoT},
    {"vhf", Vhf},
    {"rwih", Rwih},
    {"rwil", Rwil},
    {"adx", Adx},
    {"dm_adx", Adx},
    {"adxr", Adxr},
    {"dm_adxr", Adxr},
    {"mp", Mp},
    {"log", Log},
    {"tsf", Tsf},
    {"mlr", Tsf},
    {"rocs", Tsf},
    {"lsf", Lsf, kAhead},
    {"regress", Regress},
    {"tr", Tr},
    {"atr", Atr},
    {"dm_di", Di},
    {"di", Di},
    {"dm_mdi", Mdi},
    {"mdi", Mdi},
    {"dm_pdi", Pdi},
    {"pdi", Pdi},
    {"dm_dic", Dic},
    {"dic", Dic},
    {"dm_dx", Dx},
    {"dx", Dx},
    {"cci", Cci},
    {"adv", Adv},
    {"advosc", AdvOsc},
    {"chaikin", Chaikin},
    {"nvi", Nvi},
    {"pvi", Pvi},
    {"pviosc", PviOsc},
    {"nviosc", NviOsc},
    {"hlc", Hlc, kPast, kWeights},
    {"wad", Wad},
    {"waddrf", WadDrf},
    {"ultimate", Ultimate},
    {"obv", Obv},
    {"obvosc", ObvOsc},
    {"pvt", Pvt},
    {"pvtosc", PvtOsc},
    {"roc", Roc},
    {"rocp", Rocp},
    {"mo", Roc},
    {"stddev", StdDev},
    {"volitality", StdDev},
    {"stddevc", StdDevC},
    {"volitalityc", VolatilityC},
    {"volitalityo", NotImplemented},
    {"stoch", Stoch},
    {"stoch%k", StochK},
    {"w%r", WilliamsR},
    {"stoch%d", StochD},
    {"stochosc", StochOsc},
    {"stochobos", StochObos, kPast, kBounds},
    {"asi", NotImplemented},
    {"avg_sig", NotImplemented},
    {"avg_up", NotImplemented},
    {"avg_x", NotImplemented},
    {"bpband", NotImplemented},
    {"dibpde", NotImplemented},
    {"buyvol", NotImplemented},
    {"change", Change},
    {"changep", ChangeP},
    {"gapdown", GapDown},
    {"gapup", GapUp},
    {"inside", Inside},
    {"outside", Outside},
    {"swing", NotImplemented},
    {"csi", NotImplemented},
    {"csifco", NotImplemented},
    {"cdac", NotImplemented},
    {"date", NotImplemented},
    {"dm_ea", NotImplemented},
    {"dm_ea2", NotImplemented},
    {"dm_t", NotImplemented},
    {"dm_dt%", NotImplemented},
    {"dm_ut%", NotImplemented},
    {"dvi", NotImplemented},
    {"dvi_osc", NotImplemented},
    {"dm_x", NotImplemented},
    {"emv", NotImplemented},
    {"herrick", NotImplemented},
    {"highest", NotImplemented},
    {"tspeak", NotImplemented},
    {"vpeak", NotImplemented},
    {"if_then_else", NotImplemented},
    {"trends", NotImplemented},
    {"judate", NotImplemented},
    {"trendl", NotImplemented},
    {"lowest", NotImplemented},
    {"newhigh", NotImplemented},
    {"newlow", NotImplemented},
    {"phase", NotImplemented},
    {"srat", NotImplemented},
    {"rs", NotImplemented},
    {"reversal", NotImplemented},
    {"sellvol", NotImplemented},
    {"strend", NotImplemented},
    {"slow%d", NotImplemented},
    {"sma", SecondEntry},
    {"disp", NotImplemented},
    {"volspike", NotImplemented},
    {"ht", NotImplemented},
    {"ht_slope", NotImplemented},
    {"topband", NotImplemented},
    {"tprice", NotImplemented},
    {"tema", SecondEntry},
    {"velocity", Velocity},
    {"v/av", NotImplemented},
    {"filter", Filter, kAhead, kPercent},
    {"zigzag", Filter, kAhead, kPercent},
    // The definitions of TA-Lib, beside the workbench's own.
    {"tasma", TaSma},
    {"taema", TaEma},
    {"tawma", TaWma},
    {"tarsi", TaRsi},
    {"taatr", TaAtr},
    {"taadx", TaAdx},
    {"tastoch", TaStoch},
    {"tamacd", TaMacd},
    {"tabbands", TaBbands, kPast, kBandMultipliers},
    {"tacci", TaCci},
    {"tawillr", TaWillr},
    {"taobv", TaObv},
    {"tamfi", TaMfi},
};

} // namespace

// The span views a constant table that lives as long as the program, so it may be kept. It
// includes the unimplemented names and the repeated ones.
std::span<const DispatchRow> DispatchList() {
    return kDispatchList;
}

// The preset makes an unknown keyword fail: no row matches and the code stays at not implemented.
// The loop does not stop at the first match, so rows of the same name run in table order on the
// same run, and a later one sees the error code the earlier one left. For "tema" that is Tema and
// then SecondEntry, which leaves Tema's result alone.
void DispatchAlgorithms(IndicatorRun& run) {
    run.error = kIndicatorNotImplemented;
    for (const DispatchRow& row : kDispatchList)
        if (row.name == run.keyword) row.algorithm(run);
}

// One matching row that looks ahead is enough: "lsf" gives true and "sma" false. An unknown
// keyword also gives false, so that answer does not prove the keyword exists.
bool KeywordLooksAhead(std::string_view keyword) {
    for (const DispatchRow& row : kDispatchList)
        if (row.name == keyword && row.horizon == Horizon::kLooksAhead) return true;
    return false;
}

// The first row of the name decides: for "bbands", k = 2 is a level and k = 1 a length. An unknown
// keyword falls back to length.
ParameterKind ParameterKindOf(std::string_view keyword, int k) {
    // Parameters count from 1 to 8. Leaving here keeps LevelParameter from being asked for a bit
    // outside that range.
    if (k < 1 || k > 8) return ParameterKind::kLength;
    for (const DispatchRow& row : kDispatchList)
        if (row.name == keyword)
            return (row.levels & LevelParameter(k)) != 0 ? ParameterKind::kLevel
                                                         : ParameterKind::kLength;
    return ParameterKind::kLength;
}

// A keyword counts when at least one of its rows has a real algorithm: "sma" passes through its
// first row, "asi" does not. The two do-nothing functions are recognised by address, so a new
// placeholder function would have to be added to this test or its names would count as
// implemented.
bool IsImplementedKeyword(std::string_view keyword) {
    for (const DispatchRow& row : kDispatchList)
        if (row.name == keyword && row.algorithm != NotImplemented && row.algorithm != SecondEntry)
            return true;
    return false;
}

} // namespace tavo
