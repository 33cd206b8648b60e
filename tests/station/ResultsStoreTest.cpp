// The results store, the same on an SQLite file and on a PostgreSQL server this program starts
// for itself: records come back whole, a resend keeps one, queries select, stations writing at
// once lose and double nothing, and a station killed while writing leaves no half record.
#include "station/ResultsSpool.h"
#include "station/ResultsStore.h"
#include "station/SqlConnection.h"
#include "station/YieldReport.h"

#include "common/TempFolder.h"
#include "common/TextFileUtil.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

namespace {

/** The private PostgreSQL server for this run (started on first use, stopped at exit). */
class CPostgresServer {
public:
    static CPostgresServer& Get() {
        static CPostgresServer server;
        return server;
    }
    ~CPostgresServer() { (void)!std::system(Line("stop").c_str()); }
    std::string status, url;

private:
    CPostgresServer() {
        EXPECT_EQ(std::system(Line("start").c_str()), 0) << Line("start");
        status = Trimmed(GetFile(m_dir.File("status")));
        if (status == "running") url = Trimmed(GetFile(m_dir.File("url")));
    }
    std::string Line(const char* command) const {
        return std::string(AURIVO_SOURCE_DIR) + "/.ci/postgres-server " + command + " " +
               m_dir.Path() + " >/dev/null";
    }
    static std::string Trimmed(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
            s.pop_back();
        return s;
    }
    CTempFolder m_dir;
};

CTestRecord Record(const std::string& plan, const std::string& station, const std::string& at) {
    CTestRecord r;
    r.uuid = NewUuid();
    r.station = station;
    r.serial = "SN-" + r.uuid.substr(0, 8);
    r.operatorName = "ann";
    r.testedAt = at;
    r.software = "aurivo 9";
    r.planName = plan;
    r.planHash = Sha256Hex(plan);
    r.measurements.push_back({"m", Sha256Hex("p"), 2, false, {"step 2 in: Virtual Loopback"}});
    CCheckResult limit;
    limit.id = "thd";
    limit.measurement = "m";
    limit.value = 0.25;
    limit.unit = "%";
    limit.upper = 0.5;
    limit.margin = 0.25;
    limit.passed = true;
    CCheckResult mask;
    mask.id = "resp";
    mask.measurement = "m";
    mask.kind = ECheckKind::Mask;
    mask.unit = "dB";
    mask.lower = -1;
    mask.value = -1.5;
    mask.margin = -0.5;
    mask.frequency = 15000;
    CCheckResult missing; // a readout that showed no number
    missing.id = "level";
    missing.measurement = "m";
    missing.lower = 1;
    r.checks = {limit, mask, missing};
    r.curves.push_back({"resp", {{100, 15000}, {0.25, -1.5}, "dB"}, {1, 1}, {-1, NAN}});
    return r;
}

class ResultsStore : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            m_url = m_folder.File("db/results.sqlite");
        } else {
            const CPostgresServer& server = CPostgresServer::Get();
            if (server.status.rfind("absent", 0) == 0) GTEST_SKIP() << server.status;
            ASSERT_EQ(server.status, "running");
            m_url = server.url;
        }
        m_plan = testing::UnitTest::GetInstance()->current_test_info()->name() + NewUuid();
        m_store = Open();
    }
    std::unique_ptr<IResultsStore> Open() {
        std::string error;
        auto store = OpenResultsStore(m_url, error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    std::unique_ptr<ISqlConnection> Raw() {
        std::string error;
        auto db = GetParam() == "sqlite" ? OpenSqlite(m_url, 10000, error)
                                         : OpenPostgres(m_url, 5, error);
        EXPECT_TRUE(db) << error;
        return db;
    }
    int64_t Count(const CResultsQuery& q) {
        int64_t n = -1;
        std::string error;
        EXPECT_TRUE(m_store->Count(q, n, error)) << error;
        return n;
    }

    CTempFolder m_folder;
    std::string m_url, m_plan;
    std::unique_ptr<IResultsStore> m_store;
};

TEST_P(ResultsStore, ARecordComesBackWholeAndAResendKeepsOne) {
    const CTestRecord r = Record(m_plan, "s1", "2026-12-07T10:00:00.000Z");
    std::string error;
    ASSERT_TRUE(m_store->Put(r, error)) << error;
    ASSERT_TRUE(m_store->Put(r, error)) << error;
    ASSERT_TRUE(Open()->Put(r, error)) << error;
    std::vector<CTestRecord> found;
    ASSERT_TRUE(m_store->Find({m_plan, "", ""}, found, error)) << error;
    ASSERT_EQ(found.size(), 1u);
    const CTestRecord& f = found[0];
    EXPECT_EQ(RecordJson(f), RecordJson(r)); // every field, missing numbers as null
    EXPECT_EQ(f.checks.at(2).margin, -INFINITY);
    // The items table holds one row per check, not two.
    std::vector<CSqlRow> rows;
    ASSERT_TRUE(Raw()->Execute("SELECT item, value, margin, passed FROM test_items WHERE uuid = $1 "
                               "ORDER BY item",
                               {r.uuid}, &rows, nullptr, error))
        << error;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "level");
    EXPECT_FALSE(rows[0][1]); // no value: NULL, not 0
    EXPECT_EQ(rows[1][0], "resp");
    EXPECT_EQ(std::stod(*rows[1][2]), -0.5);
    EXPECT_EQ(rows[2][3], "1");
}

TEST_P(ResultsStore, QueriesSelectByPlanStationAndTime) {
    std::string error;
    for (const auto& [station, at] : {std::pair{"s1", "2026-12-07T10:00:00.000Z"},
                                      {"s2", "2026-12-07T11:00:00.000Z"},
                                      {"s1", "2026-12-07T12:00:00.000Z"}})
        ASSERT_TRUE(m_store->Put(Record(m_plan, station, at), error)) << error;
    ASSERT_TRUE(m_store->Put(Record(m_plan + "x", "s1", "2026-12-07T13:00:00.000Z"), error));
    EXPECT_EQ(Count({m_plan, "", ""}), 3);
    EXPECT_EQ(Count({m_plan, "s1", ""}), 2);
    EXPECT_EQ(Count({m_plan, "", "2026-12-07T11:00:00.000Z"}), 2);
    EXPECT_EQ(Count({m_plan, "s2", "2026-12-07T11:00:00.001Z"}), 0);
    std::vector<CTestRecord> found;
    ASSERT_TRUE(m_store->Find({m_plan, "", ""}, found, error));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1].station, "s2"); // oldest first
    ASSERT_TRUE(m_store->Find({m_plan, "", "", 2}, found, error));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].testedAt, "2026-12-07T11:00:00.000Z"); // the newest two, oldest first
}

/** Random records over two plans and three stations at times that repeat: an item "a" whose
 *  limits change from record to record, "b" far from zero with units that show no value, and a
 *  mask "m". */
std::vector<CTestRecord> RandomRecords(const std::string& plan, int count) {
    std::mt19937 random(7);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<CTestRecord> records;
    for (int i = 0; i < count; ++i) {
        CTestRecord& r =
            records.emplace_back(Record(pick(4) ? plan : plan + "x", "s" + std::to_string(pick(3)),
                                        "2026-12-07T1" + std::to_string(pick(6)) + ":00:00.000Z"));
        CCheckResult& a = r.checks[0];
        a.id = "a";
        a.value = 5 + normal(random);
        a.lower = pick(2) ? std::optional<double>(pick(3)) : std::nullopt;
        a.upper = 7 + pick(3);
        a.passed = a.value < *a.upper && (!a.lower || a.value > *a.lower);
        CCheckResult& b = r.checks[2];
        b.id = "b";
        b.value = pick(5) ? 1e9 + 3 * normal(random) : NAN;
        b.passed = !std::isnan(b.value) && pick(4);
        r.checks[1].id = "m";
        r.checks[1].value = -1 + normal(random);
        r.checks[1].passed = r.checks[1].value > -1;
        r.passed = a.passed && b.passed && r.checks[1].passed;
    }
    return records;
}

bool Takes(const CResultsQuery& q, const CTestRecord& r) {
    return r.planName == q.plan && (q.station.empty() || r.station == q.station) &&
           r.testedAt >= q.since;
}

/** The report worked out plainly from the records the query takes, most failures first. */
CYieldReport Recompute(const std::vector<CTestRecord>& records, const CResultsQuery& q) {
    using CKeyed = std::pair<std::pair<std::string, std::string>, const CCheckResult*>;
    std::map<std::string, std::vector<CKeyed>> checks;
    CYieldReport report;
    for (const CTestRecord& r : records) {
        if (!Takes(q, r)) continue;
        ++report.tests;
        report.passed += r.passed;
        for (const CCheckResult& c : r.checks)
            checks[c.id].push_back({{r.testedAt, r.uuid}, &c});
    }
    for (const auto& [id, list] : checks) {
        CItemStatistics s;
        s.id = id;
        const CCheckResult& latest = *std::max_element(list.begin(), list.end())->second;
        s.unit = latest.unit;
        s.mask = latest.kind == ECheckKind::Mask;
        s.lower = latest.lower;
        s.upper = latest.upper;
        std::vector<double> values;
        for (const auto& [key, c] : list) {
            s.failures += !c->passed;
            if (!std::isnan(c->value)) values.push_back(c->value);
        }
        s.count = int64_t(values.size());
        s.least = *std::min_element(values.begin(), values.end());
        s.most = *std::max_element(values.begin(), values.end());
        for (double v : values)
            s.mean += v / double(values.size());
        for (double v : values)
            s.sigma += (v - s.mean) * (v - s.mean) / double(values.size() - 1);
        s.sigma = std::sqrt(s.sigma);
        if (s.lower || s.upper)
            s.cpk = std::min(s.upper.value_or(INFINITY) - s.mean,
                             s.mean - s.lower.value_or(-INFINITY)) /
                    (3 * s.sigma);
        report.items.push_back(s);
    }
    std::stable_sort(report.items.begin(), report.items.end(),
                     [](const auto& a, const auto& b) { return a.failures > b.failures; });
    return report;
}

TEST_P(ResultsStore, StatisticsAndHistogramsEqualARecomputationFromTheRecords) {
    const std::vector<CTestRecord> records = RandomRecords(m_plan, 60);
    std::string error;
    for (const CTestRecord& r : records)
        ASSERT_TRUE(m_store->Put(r, error)) << error;
    for (const CResultsQuery& q : {CResultsQuery{m_plan, "", ""}, CResultsQuery{m_plan, "s1", ""},
                                   CResultsQuery{m_plan, "", "2026-12-07T13:00:00.000Z"}}) {
        SCOPED_TRACE(q.station + q.since);
        CYieldReport expected = Recompute(records, q), found;
        ASSERT_TRUE(ReadYieldReport(*m_store, q, found, error)) << error;
        EXPECT_EQ(found.tests, expected.tests);
        EXPECT_EQ(found.passed, expected.passed);
        ASSERT_EQ(found.items.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const CItemStatistics &f = found.items[i], &e = expected.items[i];
            EXPECT_EQ(f.id, e.id); // Pareto order
            EXPECT_EQ(f.count, e.count) << e.id;
            EXPECT_EQ(f.mask, e.mask) << e.id;
            EXPECT_EQ(f.failures, e.failures) << e.id;
            const double scale = std::fabs(e.mean) * 1e-12 + 1e-12;
            EXPECT_NEAR(f.mean, e.mean, scale) << e.id;
            EXPECT_NEAR(f.sigma, e.sigma, 1e-6 * e.sigma) << e.id;
            EXPECT_EQ(f.least, e.least) << e.id;
            EXPECT_EQ(f.most, e.most) << e.id;
            EXPECT_EQ(f.lower, e.lower) << e.id;
            EXPECT_EQ(f.upper, e.upper) << e.id;
            EXPECT_NEAR(f.cpk.value_or(-99), e.cpk.value_or(-99), 1e-6) << e.id;
        }
        // Four bins from below the least value to the largest, which the last bin holds.
        const CItemStatistics& a = *std::find_if(found.items.begin(), found.items.end(),
                                                 [](const auto& s) { return s.id == "a"; });
        const double width = (a.most - a.least) / 3.5;
        std::vector<double> edges;
        for (int k = 0; k <= 4; ++k)
            edges.push_back(a.most - (4 - k) * width);
        std::vector<int64_t> counts, want(4, 0);
        ASSERT_TRUE(m_store->Histogram(q, "a", edges, counts, error)) << error;
        for (const CTestRecord& r : records)
            if (Takes(q, r))
                for (int k = 0; k < 4; ++k)
                    want[size_t(k)] += r.checks[0].value >= edges[size_t(k)] &&
                                       (r.checks[0].value < edges[size_t(k) + 1] ||
                                        (k == 3 && r.checks[0].value == edges[4]));
        EXPECT_EQ(counts, want);
    }
}

TEST_P(ResultsStore, AVersion1StoreIsMigratedWithItsItemsCounted) {
    std::string error;
    if (GetParam() == "postgresql") { // a database of its own, with no tables yet
        ASSERT_TRUE(Raw()->Execute("CREATE DATABASE version1", {}, nullptr, nullptr, error));
        m_url = m_url.substr(0, m_url.rfind('/')) + "/version1";
    } else {
        m_url = m_folder.File("version1.sqlite");
    }
    auto db = Raw();
    for (const char* statement :
         {"CREATE TABLE aurivo_schema (version INTEGER NOT NULL)",
          "INSERT INTO aurivo_schema (version) VALUES (1)",
          "CREATE TABLE test_results (uuid TEXT PRIMARY KEY, tested_at TEXT NOT NULL, "
          "station TEXT NOT NULL, serial TEXT NOT NULL, operator TEXT NOT NULL, software TEXT "
          "NOT NULL, plan TEXT NOT NULL, plan_sha256 TEXT NOT NULL, verdict TEXT NOT NULL, "
          "record TEXT NOT NULL)",
          "CREATE TABLE test_items (uuid TEXT NOT NULL REFERENCES test_results (uuid), item "
          "TEXT NOT NULL, measurement TEXT NOT NULL, kind TEXT NOT NULL, value DOUBLE "
          "PRECISION, unit TEXT NOT NULL, lower_limit DOUBLE PRECISION, upper_limit DOUBLE "
          "PRECISION, margin DOUBLE PRECISION, frequency DOUBLE PRECISION, passed INTEGER NOT "
          "NULL, PRIMARY KEY (uuid, item))",
          "INSERT INTO test_results VALUES ('u1', 'T1', 's1', 'A', 'o', 'v', 'p', 'h', 'PASS', "
          "'{}'), ('u2', 'T2', 's2', 'B', 'o', 'v', 'p', 'h', 'FAIL', '{}')",
          "INSERT INTO test_items VALUES ('u1', 'thd', 'm', 'limit', 0.25, '%', NULL, 0.5, "
          "0.25, NULL, 1), ('u2', 'thd', 'm', 'limit', 0.75, '%', NULL, 0.6, -0.15, NULL, 0)"})
        ASSERT_TRUE(db->Execute(statement, {}, nullptr, nullptr, error)) << error;
    auto store = OpenResultsStore(m_url, error);
    ASSERT_TRUE(store) << error;
    CYieldReport report;
    ASSERT_TRUE(ReadYieldReport(*store, {"p", "s2", ""}, report, error)) << error;
    EXPECT_EQ(report.tests, 1);
    ASSERT_EQ(report.items.size(), 1u);
    EXPECT_EQ(report.items[0].failures, 1);
    EXPECT_EQ(report.items[0].mean, 0.75);
    EXPECT_EQ(report.items[0].upper, 0.6);
    std::vector<CSqlRow> rows;
    ASSERT_TRUE(db->Execute("SELECT MAX(version) FROM aurivo_schema", {}, &rows, nullptr, error));
    EXPECT_EQ(rows.at(0).at(0), "2");
}

// Children write through stores of their own, as station processes do.
template <typename Body> std::vector<pid_t> Fork(int count, Body body) {
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) _exit(body(i));
        children.push_back(pid);
    }
    return children;
}

TEST_P(ResultsStore, StationsWritingAtOnceLoseAndDoubleNothing) {
    constexpr int kStations = 4, kTests = 25;
    const std::string url = m_url, plan = m_plan;
    for (pid_t pid : Fork(kStations, [&](int station) {
             std::string error;
             auto store = OpenResultsStore(url, error);
             if (!store) return 3;
             for (int t = 0; t < kTests; ++t) {
                 const CTestRecord r = Record(plan, "s" + std::to_string(station), UtcNowText());
                 // Every record goes twice, as after a lost acknowledgement.
                 if (!store->Put(r, error) || !store->Put(r, error)) return 4;
             }
             return 0;
         })) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(Count({m_plan, "", ""}), kStations * kTests);
    EXPECT_EQ(Count({m_plan, "s3", ""}), kTests);
    std::vector<CTestRecord> found;
    std::string error;
    ASSERT_TRUE(m_store->Find({m_plan, "", ""}, found, error)) << error;
    std::set<std::string> uuids;
    for (const CTestRecord& r : found)
        uuids.insert(r.uuid);
    EXPECT_EQ(uuids.size(), size_t(kStations * kTests));
}

TEST_P(ResultsStore, AStationKilledWhileWritingLeavesNoHalfRecord) {
    const std::string url = m_url, plan = m_plan;
    std::mt19937 random(31);
    for (int kill = 0; kill < 8; ++kill) {
        // The child says when its first record is in, so every kill lands among writes however
        // slowly a loaded machine connects.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid =
            Fork(1, [&](int) {
                std::string error;
                auto store = OpenResultsStore(url, error);
                for (bool first = true; store && store->Put(Record(plan, "s", UtcNowText()), error);
                     first = false)
                    if (first && write(ready[1], "r", 1) != 1) return 6;
                return 5;
            }).front();
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the writer wrote nothing";
        close(ready[0]);
        close(ready[1]);
        usleep(useconds_t(std::uniform_int_distribution<int>(0, 50000)(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    }
    // Every stored record has all three of its items, and no item is without its record.
    std::vector<CSqlRow> rows;
    std::string error;
    ASSERT_TRUE(Raw()->Execute("SELECT r.uuid, COUNT(i.item) FROM test_results r LEFT JOIN "
                               "test_items i ON i.uuid = r.uuid WHERE r.plan = $1 GROUP BY r.uuid",
                               {m_plan}, &rows, nullptr, error))
        << error;
    EXPECT_GE(rows.size(), 8u);
    for (const CSqlRow& row : rows)
        EXPECT_EQ(row[1], "3") << *row[0];
    ASSERT_TRUE(Raw()->Execute("SELECT COUNT(*) FROM test_items WHERE uuid NOT IN "
                               "(SELECT uuid FROM test_results)",
                               {}, &rows, nullptr, error));
    EXPECT_EQ(rows.back()[0], "0");
    // And the store goes on taking records.
    ASSERT_TRUE(Open()->Put(Record(m_plan, "s", UtcNowText()), error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Backends, ResultsStore, testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(ResultsSpool, RecordsForAServerOutOfReachWaitInTheSpoolAndAreSentOnceItAnswers) {
    const CPostgresServer& server = CPostgresServer::Get();
    if (server.status.rfind("absent", 0) == 0) GTEST_SKIP() << server.status;
    ASSERT_EQ(server.status, "running");
    CTempFolder folder;
    const std::string spoolPath = folder.File("spool.sqlite"), plan = "spool" + NewUuid();
    const std::string away = "postgresql://aurivo@127.0.0.1:1/aurivo";
    std::vector<CTestRecord> records;
    for (int i = 0; i < 3; ++i) {
        records.push_back(Record(plan, "s", UtcNowText()));
        CStoreOutcome outcome;
        std::string error;
        ASSERT_TRUE(StoreRecord(away, spoolPath, records.back(), outcome, error)) << error;
        EXPECT_TRUE(outcome.spooled);
        EXPECT_EQ(outcome.where, spoolPath);
        EXPECT_NE(outcome.reason.find("127.0.0.1"), std::string::npos) << outcome.reason;
    }
    std::string error;
    auto live = OpenResultsStore(server.url, error);
    ASSERT_TRUE(live) << error;
    // A station that died after the server took a record but before the spool let it go.
    ASSERT_TRUE(live->Put(records[0], error)) << error;
    records.push_back(Record(plan, "s", UtcNowText()));
    CStoreOutcome outcome;
    ASSERT_TRUE(StoreRecord(server.url, spoolPath, records.back(), outcome, error)) << error;
    EXPECT_FALSE(outcome.spooled);
    EXPECT_EQ(outcome.sent, 3);
    int64_t count = -1;
    ASSERT_TRUE(live->Count({plan, "", ""}, count, error));
    EXPECT_EQ(count, 4);
    ASSERT_TRUE(OpenResultsStore(spoolPath, error)->Count({}, count, error));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ServerUrlProblem("postgresql://a/b?nosuchoption=1"),
              "postgresql://a/b?nosuchoption=1: invalid URI query parameter: \"nosuchoption\"");
    EXPECT_EQ(ServerUrlProblem(server.url), "");
}

TEST(ResultsStoreSchema, AStoreOfANewerVersionIsRefusedAndAWrongUrlNamed) {
    CTempFolder folder;
    const std::string path = folder.File("r.sqlite");
    std::string error;
    ASSERT_TRUE(OpenResultsStore(path, error)) << error;
    auto raw = OpenSqlite(path, 1000, error);
    ASSERT_TRUE(raw->Execute("UPDATE aurivo_schema SET version = 3", {}, nullptr, nullptr, error));
    EXPECT_FALSE(OpenResultsStore("sqlite:" + path, error));
    EXPECT_EQ(error, path + ": the results schema is version 3, newer than this program's 2");
    EXPECT_FALSE(OpenResultsStore("postgresql://nobody:secret@127.0.0.1:1/none", error));
    EXPECT_EQ(error.rfind("postgresql://nobody@127.0.0.1:1/none: ", 0), 0u) << error;
    EXPECT_EQ(error.find("secret"), std::string::npos);
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

} // namespace
