// pathpair-tool curve: how the models of a person fare on every level, as a
// table, as measurements for tools/make_levels.py and as a plot.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/tool/CurveMeasure.h"
#include "app/tool/ToolCommand.h"
#include "content/LevelCatalog.h"
#include "engine/Json.h"

namespace {
// A `to` of 0 stands for the last level of the catalogue; RunCurve fills it in once the catalogue
// is loaded, because the parser does not know its size.
struct Options {
  int seeds = 8;
  int firstSeed = 0;
  int from = 1, to = 0;
  std::string json, svg, plays;
  bool targets = false;
};

// Accepts digits only, so a sign or a space is refused and the result is never negative. The limit
// of nine digits keeps the value at or below 999999999, which std::stoll can read and an int can
// hold. On failure `out` is left as it was.
bool ParseWhole(const std::string& s, long long& out) {
  if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  out = std::stoll(s);
  return true;
}

// Stops at the first bad option with one line on `err`. A repeated option overwrites the earlier
// value, so the last one counts.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only a look ahead: the branches that take a value advance `i` themselves once the value is
    // accepted, so that it is not read as an option in the next round.
    const std::string* v = i + 1 < args.size() ? &args[i + 1] : nullptr;
    long long n = 0, m = 0;
    if (a == "--seeds") {
      if (!v || !ParseWhole(*v, n) || n < 1 || n > 10000) {
        err << "pathpair-tool curve: --seeds needs a whole number from 1 to 10000\n";
        return false;
      }
      o.seeds = static_cast<int>(n);
      ++i;
    } else if (a == "--first-seed") {
      if (!v || !ParseWhole(*v, n) || n > 100000000) {
        err << "pathpair-tool curve: --first-seed needs a whole number from 0 to 100000000\n";
        return false;
      }
      o.firstSeed = static_cast<int>(n);
      ++i;
    } else if (a == "--levels") {
      // Splits at the first dash: "5-10" gives 5 and 10. "5-" and "-5" leave one side empty, which
      // ParseWhole refuses. Since 1 <= A <= B is required, an accepted range never sets `to` to 0,
      // the mark for "up to the last level".
      const size_t dash = v ? v->find('-') : std::string::npos;
      if (!v || dash == std::string::npos || !ParseWhole(v->substr(0, dash), n) ||
          !ParseWhole(v->substr(dash + 1), m) || n < 1 || m < n) {
        err << "pathpair-tool curve: --levels needs A-B with 1 <= A <= B\n";
        return false;
      }
      o.from = static_cast<int>(n);
      o.to = static_cast<int>(m);
      ++i;
    } else if (a == "--json" || a == "--svg" || a == "--plays") {
      if (!v || v->empty()) {
        err << "pathpair-tool curve: " << a << " needs a file name\n";
        return false;
      }
      (a == "--json" ? o.json : a == "--svg" ? o.svg : o.plays) = *v;
      ++i;
    } else if (a == "--targets") {
      o.targets = true;
    } else {
      err << "pathpair-tool curve: unknown option '" << a << "' (see pathpair-tool curve --help)\n";
      return false;
    }
  }
  return true;
}

// Takes its own copy because it sorts. With an even count it returns the upper of the two middle
// values, not their mean: for 8 plays that is index 4, the fifth smallest. No plays give 0.
float Median(std::vector<float> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One line of the table and one point on each curve. `data` is borrowed from RunCurve's catalogue,
// so a row must not outlive it.
struct Row {
  int level = 0;
  const EditableData* data = nullptr;
  int tiles = 0, blocks = 0;
  float casualMedian = 0, goodMedian = 0;
  float casualRate = 0, goodRate = 0;  // cleared with the level's clocks
  float casualThree = 0, goodThree = 0;  // share of plays with three stars
};

// The two modes judge differently: three stars need a won play and the score threshold, with no
// look at the level's clocks, while the clear rate asks ClearsWithClocks. Each play adds 0 or 1,
// so 3 of 8 plays give 0.375; no plays give 0.
float Share(const std::vector<ModelPlay>& plays, const EditableData& d, bool threeStars) {
  if (plays.empty()) return 0;
  int n = 0;
  for (const ModelPlay& p : plays) n += threeStars ? p.won && p.score >= d.scoreFor3Star : ClearsWithClocks(p, d);
  return static_cast<float>(n) / static_cast<float>(plays.size());
}

std::vector<float> Seconds(const std::vector<ModelPlay>& plays) {
  std::vector<float> v;
  for (const ModelPlay& p : plays) v.push_back(p.seconds);
  return v;
}

// A play that was not won is written with kLiftedSeconds as its time. There is no separate member
// for it: ReadPlays tells won from lost by comparing with that same value, so both places must
// change together. Times are rounded to tenths, 12.34 becoming 12.3.
Json PlaysJson(const std::vector<ModelPlay>& plays) {
  Json list = Json::array();
  for (const ModelPlay& p : plays) {
    Json bombs = Json::array();
    for (float b : p.bombs) bombs.push_back(std::round(b * 10) / 10);
    list.push_back(Json{{"seconds", p.won ? std::round(p.seconds * 10) / 10 : kLiftedSeconds}, {"score", p.score},
                        {"bombs", bombs}});
  }
  return list;
}

// The targets the catalogue is made to meet (README, Levels).
constexpr int kEasyLevels = 20;
// The number of plays decides how coarse these limits are. With the default 8 plays, 7 clears are
// 0.875, so both 0.9 and 0.95 demand all 8, while 0.3 is reached with 3 plays (0.375) but not with
// 2 (0.25).
constexpr float kEasyCasualRate = 0.9f;  // the first levels: nearly always
constexpr float kCasualRate = 0.5f;      // every level, before helps
constexpr float kGoodRate = 0.95f;       // every level
constexpr float kGoodThreeStars = 0.3f;  // three stars are within the good player's reach
constexpr int kClockCeiling = 420;       // seconds: no level asks for longer ...
constexpr int kChallengeClockCeiling = 540;  // ... but a challenge level

int ClockCeiling(const EditableData& d) { return d.isChallenge ? kChallengeClockCeiling : kClockCeiling; }

// An empty result means that every target is met, and RunCurve relies on that. Each clause starts
// with a space and ends with a semicolon, so several can follow one another. The easy limit
// includes level 20: a casual rate of 0.85 misses there and passes on level 21.
std::string MissedTarget(const Row& r) {
  std::ostringstream s;
  const float casualNeed = r.level <= kEasyLevels ? kEasyCasualRate : kCasualRate;
  if (r.casualRate < casualNeed) s << " casual clears " << r.casualRate << " < " << casualNeed << ";";
  if (r.goodRate < kGoodRate) s << " good clears " << r.goodRate << " < " << kGoodRate << ";";
  if (r.goodThree < kGoodThreeStars) s << " good three stars " << r.goodThree << " < " << kGoodThreeStars << ";";
  // Three stars come to the good player's play more than to the casual one's.
  if (r.casualThree > r.goodThree) s << " casual three stars " << r.casualThree << " > good " << r.goodThree << ";";
  // A clock exactly at the ceiling passes.
  if (r.data->time > ClockCeiling(*r.data))
    s << " clock " << r.data->time << " s > " << ClockCeiling(*r.data) << " s;";
  return s.str();
}

// The curve as a plot: clocks and median clear times above, clear rates below.
void WriteSvg(const std::vector<Row>& rows, std::ostream& out) {
  // Pixel layout: the seconds panel runs from y 40 to 430, the rate panel from 490 (mid + gap) to
  // 710 (H - bottom).
  const double W = 1200, H = 760, left = 70, right = 20, top = 40, mid = 430, gap = 60, bottom = 50;
  // Starting at 1 keeps the division in y1 away from zero when every time is 0.
  float most = 1;
  for (const Row& r : rows) most = std::max({most, static_cast<float>(r.data->time), r.casualMedian, r.goodMedian});
  // The ends of the level axis come from the first and last row, so `rows` must not be empty and
  // must be in rising level order.
  const int first = rows.front().level, last = rows.back().level;
  // A single level has no span to divide by and sits in the middle: 70 + 1110 * 0.5 = 625.
  auto x = [&](int level) { return left + (W - left - right) * (last == first ? 0.5 : double(level - first) / (last - first)); };
  // SVG's y grows downwards, so values are subtracted from the panel's lower edge. With `most` at
  // 420, 210 seconds land at 430 - 390 * 0.5 = 235, and 420 at the top edge.
  auto y1 = [&](double s) { return mid - (mid - top) * s / most; };
  const double lo = mid + gap, hi = H - bottom;
  // The same flip for rates, with a fixed scale from 0 to 1: a rate of 0.5 lies at 710 - 220 * 0.5
  // = 600.
  auto y2 = [&](double rate) { return hi - (hi - lo) * rate; };
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 " << W
      << " " << H << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#fffdf7\"/>\n";
  // Drawn before the axes and curves, since SVG paints in document order and the bands would
  // otherwise cover them. Each is 4 wide, centred on its level, and spans both panels.
  for (const Row& r : rows)
    if (r.data->isChallenge)
      out << "<rect x=\"" << x(r.level) - 2 << "\" y=\"" << top << "\" width=\"4\" height=\"" << hi - top
          << "\" fill=\"#f3d9d9\"/>\n";
  auto axis = [&](double yTop, double yBottom, const std::string& label) {
    out << "<line x1=\"" << left << "\" y1=\"" << yBottom << "\" x2=\"" << W - right << "\" y2=\"" << yBottom
        << "\" stroke=\"#555\"/>\n<line x1=\"" << left << "\" y1=\"" << yTop << "\" x2=\"" << left << "\" y2=\""
        << yBottom << "\" stroke=\"#555\"/>\n<text x=\"" << left + 6 << "\" y=\"" << yTop - 8 << "\" fill=\"#333\">"
        << label << "</text>\n";
  };
  axis(top, mid, "seconds: clock (grey), casual median (orange), good median (blue); challenge levels shaded");
  axis(lo, hi, "clear rate with the level's clocks: casual (orange), good (blue); target lines 0.5 and 0.9");
  // The label spacing grows with the scale to keep the numbers apart: up to 200 seconds every 50,
  // up to 600 every 100, above that every 200. A scale of 540 is labelled 0 to 500.
  for (int s = 0; s <= most; s += most > 600 ? 200 : most > 200 ? 100 : 50)
    out << "<text x=\"" << left - 8 << "\" y=\"" << y1(s) + 4 << "\" text-anchor=\"end\">" << s << "</text>\n";
  // A ceiling above the largest plotted value would fall outside the panel, so it is left out.
  for (int ceiling : {kClockCeiling, kChallengeClockCeiling})
    if (ceiling <= most)
      out << "<line x1=\"" << left << "\" y1=\"" << y1(ceiling) << "\" x2=\"" << W - right << "\" y2=\"" << y1(ceiling)
          << "\" stroke=\"#c53030\" stroke-dasharray=\"6 4\"/>\n<text x=\"" << W - right - 4 << "\" y=\"" << y1(ceiling) - 4
          << "\" text-anchor=\"end\" fill=\"#c53030\">" << (ceiling == kClockCeiling ? "ceiling" : "challenge ceiling")
          << " " << ceiling << " s</text>\n";
  for (double rate : {0.0, 0.5, 0.9, 1.0}) {
    out << "<text x=\"" << left - 8 << "\" y=\"" << y2(rate) + 4 << "\" text-anchor=\"end\">" << rate << "</text>\n";
    if (rate == 0.5 || rate == 0.9)
      out << "<line x1=\"" << left << "\" y1=\"" << y2(rate) << "\" x2=\"" << W - right << "\" y2=\"" << y2(rate)
          << "\" stroke=\"#999\" stroke-dasharray=\"4 4\"/>\n";
  }
  // Labels fall on multiples of the step, and the first level always gets one. Levels 1 to 150
  // span 149, so the step is 20 and the labels read 1, 20, 40 and so on to 140.
  const int step = last - first > 100 ? 20 : last - first > 20 ? 10 : 1;
  for (int l = first; l <= last; ++l)
    if (l % step == 0 || l == first)
      out << "<text x=\"" << x(l) << "\" y=\"" << H - bottom + 18 << "\" text-anchor=\"middle\">" << l << "</text>\n";
  out << "<text x=\"" << W / 2 << "\" y=\"" << H - 10 << "\" text-anchor=\"middle\">level</text>\n";
  // `value` picks the number from a row and `y` the panel's scale, y1 for seconds or y2 for rates.
  // Both are auto because every lambda has its own type.
  auto line = [&](auto value, auto y, const char* colour) {
    out << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\" points=\"";
    for (const Row& r : rows) out << x(r.level) << "," << y(value(r)) << " ";
    out << "\"/>\n";
  };
  // The clock goes first so that the median curves are painted over it where they meet.
  line([](const Row& r) { return static_cast<double>(r.data->time); }, y1, "#888");
  line([](const Row& r) { return static_cast<double>(r.casualMedian); }, y1, "#e07b00");
  line([](const Row& r) { return static_cast<double>(r.goodMedian); }, y1, "#2b6cb0");
  line([](const Row& r) { return static_cast<double>(r.casualRate); }, y2, "#e07b00");
  line([](const Row& r) { return static_cast<double>(r.goodRate); }, y2, "#2b6cb0");
  out << "</svg>\n";
}

// Plays written by --json: one object a level. Nullopt after one line on err.
std::optional<std::vector<LevelMeasure>> ReadPlays(const std::string& path, int count, std::ostream& err) {
  std::ifstream in(path);
  if (!in) {
    err << "pathpair-tool curve: cannot read " << path << "\n";
    return std::nullopt;
  }
  std::vector<LevelMeasure> out;
  std::string line;
  // `n` counts blank lines too, so the number in an error message matches the line in the file.
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty()) continue;
    if (line.size() > 4 * 1024 * 1024 || n > 100000) {
      err << "pathpair-tool curve: " << path << ": too large\n";
      return std::nullopt;
    }
    // Broken JSON, an absent member and a value of the wrong type all throw, as does the range
    // check below, so one handler reports them with the line number. One bad line rejects the
    // whole file.
    try {
      const Json j = Json::parse(line);
      LevelMeasure m;
      m.level = j.at("level").get<int>();
      // RunCurve later uses level - 1 as an index into the catalogue, so a level outside it must
      // not get through.
      if (m.level < 1 || m.level > count) throw std::out_of_range("level outside the catalogue");
      for (const char* who : {"casual", "good"})
        for (const Json& p : j.at(who)) {
          ModelPlay play;
          play.seconds = p.at("seconds").get<float>();
          // Undoes what PlaysJson did: a time of kLiftedSeconds or more marks a play that was not
          // won.
          play.won = play.seconds < kLiftedSeconds;
          play.score = p.at("score").get<int>();
          play.bombs = p.at("bombs").get<std::vector<float>>();
          (std::string(who) == "good" ? m.good : m.casual).push_back(play);
        }
      out.push_back(std::move(m));
    } catch (const std::exception& e) {
      err << "pathpair-tool curve: " << path << " line " << n << ": " << e.what() << "\n";
      return std::nullopt;
    }
  }
  return out;
}

// Gets the plays either by running the models or from a file, reduces each level to a Row, prints
// it and writes its JSON line, then draws the plot from all rows. Bad options and unusable files
// return kExitBadInput; an empty catalogue or, with --targets, a missed target returns
// kExitFaults.
int RunCurve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  if (!ParseOptions(args, o, err)) return kExitBadInput;
  auto catalogue = LoadLevelCatalog(DefaultLevelIndexPath());
  if (catalogue.empty()) {
    err << "pathpair-tool curve: the level catalogue is empty\n";
    return kExitFaults;
  }
  const int count = static_cast<int>(catalogue.size());
  if (o.to == 0) o.to = count;
  // Because A <= B was checked while parsing, testing the upper end is enough to keep every later
  // index inside the catalogue.
  if (o.to > count) {
    err << "pathpair-tool curve: --levels goes past the last level (" << count << ")\n";
    return kExitBadInput;
  }
  std::vector<int> levels;
  // Level numbers start at 1 and indexes at 0. A catalogue entry can be null, and such a level is
  // skipped rather than measured.
  for (int l = o.from; l <= o.to; ++l)
    if (catalogue[l - 1]) levels.push_back(l);
  std::vector<LevelMeasure> measured;
  if (!o.plays.empty()) {
    auto read = ReadPlays(o.plays, count, err);
    if (!read) return kExitBadInput;
    // Applies the --levels range to plays from a file as well, and drops levels whose catalogue
    // entry is null, since the loop below dereferences it. The order of the file is kept.
    for (LevelMeasure& m : *read)
      if (m.level >= o.from && m.level <= o.to && catalogue[m.level - 1]) measured.push_back(std::move(m));
    // The closing line of the table states the number of plays, so it is taken from the data, here
    // the first kept level's casual plays, instead of from --seeds.
    if (!measured.empty()) o.seeds = static_cast<int>(measured.front().casual.size());
  } else {
    measured = MeasureLevels(catalogue, levels, o.seeds, true, {"casual", "good"}, o.firstSeed);
  }

  std::vector<Row> rows;
  std::ofstream json;
  // Opening empties the file. Plays given with --plays are already in memory by now, so both
  // options may name the same file.
  if (!o.json.empty()) {
    json.open(o.json);
    if (!json) {
      err << "pathpair-tool curve: cannot write " << o.json << "\n";
      return kExitBadInput;
    }
  }
  out << "level  size   tiles pairs kinds grav hammers bombs          clock | casual s  rate  3*  | good s  rate  3*  "
         "| stars\n";
  int missed = 0;
  for (const LevelMeasure& m : measured) {
    Row r;
    r.level = m.level;
    r.data = catalogue[m.level - 1].get();
    const EditableData& d = *r.data;
    // Each comparison adds 0 or 1. Only NORMAL cells count as tiles, and the pairs column is half
    // of them: 60 tiles show as 30 pairs.
    for (const SaveableNode& n : *d.serializableNodes) {
      r.tiles += n.nodeType == NODE_TYPE::NORMAL;
      r.blocks += n.nodeType == NODE_TYPE::BLOCK;
    }
    r.casualMedian = Median(Seconds(m.casual));
    r.goodMedian = Median(Seconds(m.good));
    r.casualRate = Share(m.casual, d, false);
    r.goodRate = Share(m.good, d, false);
    r.casualThree = Share(m.casual, d, true);
    r.goodThree = Share(m.good, d, true);
    // Lists the bomb clocks as "30,45,60"; a level without bombs shows "-".
    std::ostringstream bombs;
    for (size_t i = 0; i < d.bombTimer.size(); ++i) bombs << (i ? "," : "") << d.bombTimer[i];
    std::ostringstream line;
    // setw holds for the next item only, while left, right, fixed and setprecision stay in force
    // until changed, hence the switching back. A fresh stream for each row keeps these settings
    // from leaking into `out` or the next row.
    line << std::setw(5) << r.level << "  " << std::setw(2) << d.width << "x" << std::left << std::setw(2) << d.height
         << std::right << " " << std::setw(5) << r.tiles << std::setw(6) << r.tiles / 2 << std::setw(6) << d.difficult
         << std::setw(5) << static_cast<int>(d.gravity) << std::setw(8) << d.numberHammer << "  " << std::left
         << std::setw(13) << (bombs.str().empty() ? "-" : bombs.str()) << std::right << std::setw(6) << d.time
         << (d.isChallenge ? "!" : " ") << "|" << std::fixed << std::setprecision(1) << std::setw(8) << r.casualMedian
         << std::setprecision(2) << std::setw(6) << r.casualRate << std::setw(5) << r.casualThree << " |"
         << std::setprecision(1) << std::setw(7) << r.goodMedian << std::setprecision(2) << std::setw(6) << r.goodRate
         << std::setw(5) << r.goodThree << " | " << d.scoreFor1Star << "/" << d.scoreFor2Star << "/"
         << d.scoreFor3Star;
    // Counts levels, not targets: a level that misses three of them adds one. Without --targets a
    // miss is neither shown nor counted.
    const std::string miss = MissedTarget(r);
    if (o.targets && !miss.empty()) {
      line << "  MISSED:" << miss;
      ++missed;
    }
    out << line.str() << "\n" << std::flush;
    if (json) {
      Json j{{"level", r.level},
             {"width", d.width},
             {"height", d.height},
             {"difficult", d.difficult},
             {"gravity", static_cast<int>(d.gravity)},
             {"numberHammer", d.numberHammer},
             {"bombs", static_cast<int>(d.bombTimer.size())},
             {"tiles", r.tiles},
             {"blocks", r.blocks},
             {"casual", PlaysJson(m.casual)},
             {"good", PlaysJson(m.good)}};
      // dump() without an indent puts the object on one line, which ReadPlays needs because it
      // parses line by line.
      json << j.dump() << "\n";
    }
    rows.push_back(r);
  }
  out << "(" << o.seeds << " plays a level and model, clocks lifted; rate: the share that clears with the level's "
         "own clocks; 3*: the share with three stars; ! a challenge level)\n";
  // WriteSvg reads the first and last row, so it must not be called without any.
  if (!o.svg.empty() && !rows.empty()) {
    std::ofstream svg(o.svg);
    if (!svg) {
      err << "pathpair-tool curve: cannot write " << o.svg << "\n";
      return kExitBadInput;
    }
    WriteSvg(rows, svg);
  }
  // Only this option lets a missed target change the exit status.
  if (o.targets) {
    out << (missed ? std::to_string(missed) + " levels miss a target" : "every level meets the targets") << "\n";
    return missed ? kExitFaults : kExitOk;
  }
  return kExitOk;
}

// Constructing this object is what adds the command to the registry.
const ToolRegistrar kCurve{
    {"curve", "how the models of a person fare on every level: table, measurements, plot",
     "usage: pathpair-tool curve [--seeds N] [--first-seed K] [--levels A-B] [--json FILE] [--svg FILE]\n"
     "                           [--targets]\n\n"
     "Plays every level (or A to B) N times (default 8) with each model of a person\n"
     "(pathpair-tool play --player casual|good) on a store in memory, with every clock\n"
     "lifted so that each play shows how long the player needs. One line a level:\n"
     "its size, tiles, pairs, picture kinds, gravity, hammers, bomb clocks, clock ('!' a\n"
     "challenge level), then for each model the median seconds of the clock used to\n"
     "clear it, the share of plays that clear it within the level's own clocks (each\n"
     "bomb matched before its clock ends) and the share with three stars, then the star\n"
     "thresholds. The same seeds always give the same plays.\n\n"
     "  --first-seed K  number the plays from K (default 0): other plays than the\n"
     "               calibration's (scripts/measure_curve.sh uses 0)\n"
     "  --plays FILE  take the plays from FILE (as --json writes them) instead of\n"
     "               playing: scripts/measure_curve.sh measures on every core\n"
     "  --json FILE  also write the plays, one JSON object a level (tools/make_levels.py\n"
     "               reads them: tools/curve_measured.json)\n"
     "  --svg FILE   also draw the curve: clocks and median clear times, clear rates\n"
     "  --targets    mark every level that misses a target and exit 1 when one does:\n"
     "               casual clears >= 0.9 on levels 1-20 and >= 0.5 on every level,\n"
     "               good clears >= 0.95, good three stars >= 0.3 and no less than the casual\n"
     "               model's, a clock of at most 420 s (540 s on a challenge level)\n",
     &RunCurve}};
}  // namespace
