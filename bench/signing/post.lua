-- SPDX-FileCopyrightText: 2026 Tessera contributors
-- SPDX-License-Identifier: GPL-3.0-or-later

-- wrk script: POSTs a 400-byte manifest with the secret from the environment (never printed).
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/octet-stream"
wrk.headers["X-Tessera-Secret"] = os.getenv("TESSERA_SIGNING_SECRET")
wrk.body = string.rep("{", 400)

done = function(summary, latency, requests)
  io.write(string.format("requests=%d errors=%d non2xx=%d\n", summary.requests,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout,
    summary.errors.status))
  io.write(string.format("requests_per_second=%.1f\n", summary.requests / (summary.duration / 1e6)))
  io.write(string.format("latency_p50_ms=%.2f\n", latency:percentile(50) / 1000))
  io.write(string.format("latency_p99_ms=%.2f\n", latency:percentile(99) / 1000))
end
