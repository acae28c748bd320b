// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads and writes Catima's share links the way Catima does: java.net.URLEncoder and URLDecoder
// for each value, the fragment split at "&" and at the first "=", and the fragment percent-encoded
// once more as Android's Uri.Builder does (letters, digits and "_-!.~'()*" stay).
//
//   java CatimaShareLinks.java read       links on stdin, one per line; for each, one line of
//                                          hex(UTF-8) fields: store note cardid barcodetype
//                                          barcodeencoding headercolor ("-" for a missing one),
//                                          or "REFUSED"
//   java CatimaShareLinks.java write HOST PATH QUERY|FRAGMENT   hex fields on stdin as above; prints links

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.net.URI;
import java.net.URLDecoder;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Map;

public class CatimaShareLinks {
    static final String[] FIELDS = {"store", "note", "cardid", "barcodetype", "barcodeencoding", "headercolor"};
    static final String[][] PLACES = {
        {"catima.app", "/share"}, {"thelastproject.github.io", "/Catima/share"},
        {"brarcher.github.io", "/loyalty-card-locker/share"}};

    static String hex(String text) {
        StringBuilder out = new StringBuilder();
        for (byte b : text.getBytes(StandardCharsets.UTF_8))
            out.append(String.format("%02x", b));
        return out.toString();
    }

    static String unhex(String hex) {
        byte[] bytes = new byte[hex.length() / 2];
        for (int i = 0; i < bytes.length; ++i)
            bytes[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return new String(bytes, StandardCharsets.UTF_8);
    }

    // Android's Uri.encode(text, null).
    static String uriEncode(String text) {
        StringBuilder out = new StringBuilder();
        for (byte b : text.getBytes(StandardCharsets.UTF_8)) {
            char c = (char) (b & 0xFF);
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || "_-!.~'()*".indexOf(c) >= 0)
                out.append(c);
            else
                out.append(String.format("%%%02X", b & 0xFF));
        }
        return out.toString();
    }

    static String read(String link) throws Exception {
        URI uri = new URI(link);
        String path = uri.getPath().replaceAll("/$", "");
        boolean known = false;
        for (String[] place : PLACES)
            known |= place[0].equals(uri.getHost()) && place[1].equals(path);
        if (!known)
            return "REFUSED";
        Map<String, String> kv = new HashMap<>();
        if (uri.getRawQuery() != null) {
            for (String part : uri.getRawQuery().split("&")) {
                String[] data = part.split("=", 2);
                kv.put(data[0], URLDecoder.decode(data[1], StandardCharsets.UTF_8.name()));
            }
        }
        String fragment = uri.getFragment();
        if (fragment != null) {
            for (String part : fragment.split("&")) {
                String[] data = part.split("=", 2);
                kv.put(data[0], URLDecoder.decode(data[1], StandardCharsets.UTF_8.name()));
            }
        }
        if (kv.get("store") == null || kv.get("note") == null || kv.get("cardid") == null)
            return "REFUSED";
        if (kv.get("store").isEmpty() || kv.get("cardid").isEmpty())
            return "REFUSED";
        StringBuilder line = new StringBuilder();
        for (String field : FIELDS) {
            if (line.length() > 0)
                line.append(' ');
            String value = kv.get(field);
            line.append(value == null ? "-" : hex(value));
        }
        return line.toString();
    }

    static String write(String host, String path, boolean inQuery, String[] values) throws Exception {
        StringBuilder pairs = new StringBuilder();
        for (int i = 0; i < FIELDS.length; ++i) {
            if (values[i].equals("-"))
                continue;
            if (pairs.length() > 0)
                pairs.append('&');
            pairs.append(FIELDS[i]).append('=').append(URLEncoder.encode(unhex(values[i]), StandardCharsets.UTF_8.name()));
        }
        return "https://" + host + path + (inQuery ? "?" + pairs : "#" + uriEncode(pairs.toString()));
    }

    public static void main(String[] args) throws Exception {
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
        for (String line = in.readLine(); line != null; line = in.readLine()) {
            if (args[0].equals("read")) {
                String result;
                try {
                    result = read(line.trim());
                } catch (IllegalArgumentException | ArrayIndexOutOfBoundsException e) {
                    result = "REFUSED"; // Catima refuses such a link too (or fails on it)
                }
                System.out.println(result);
            }
            else
                System.out.println(write(args[1], args[2], args[3].equals("QUERY"), line.trim().split(" ")));
        }
    }
}
