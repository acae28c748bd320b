// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes and reads ZIP archives with zip4j, the library Catima makes and opens its exports with, the
// way Catima calls it: every entry AES-encrypted when there is a password (zip4j's defaults: AES-256,
// AE-2, the password as UTF-8), entries read one after the other from a ZipInputStream.
//
//   java -cp /usr/share/java/zip4j.jar CatimaZip.java write OUT.zip PASSWORD_HEX FILE...
//   java -cp /usr/share/java/zip4j.jar CatimaZip.java read IN.zip PASSWORD_HEX FOLDER
//
// The password comes as the hexadecimal of its UTF-8 bytes, so that it reaches Java whole whatever
// the locale. "read" writes each entry to FOLDER under its own name and prints the names in order.

import java.io.BufferedInputStream;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

import net.lingala.zip4j.io.inputstream.ZipInputStream;
import net.lingala.zip4j.io.outputstream.ZipOutputStream;
import net.lingala.zip4j.model.LocalFileHeader;
import net.lingala.zip4j.model.ZipParameters;
import net.lingala.zip4j.model.enums.EncryptionMethod;

public class CatimaZip {
    static char[] password(String hex) {
        byte[] bytes = new byte[hex.length() / 2];
        for (int i = 0; i < bytes.length; ++i)
            bytes[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return new String(bytes, StandardCharsets.UTF_8).toCharArray();
    }

    public static void main(String[] args) throws Exception {
        char[] password = password(args[2]);
        boolean encrypted = password.length > 0;
        if (args[0].equals("write")) {
            try (OutputStream file = new FileOutputStream(args[1]);
                 ZipOutputStream zip = encrypted ? new ZipOutputStream(file, password) : new ZipOutputStream(file)) {
                for (int i = 3; i < args.length; ++i) {
                    Path path = Path.of(args[i]);
                    ZipParameters parameters = new ZipParameters();
                    parameters.setFileNameInZip(path.getFileName().toString());
                    if (encrypted) {
                        parameters.setEncryptFiles(true);
                        parameters.setEncryptionMethod(EncryptionMethod.AES);
                    }
                    zip.putNextEntry(parameters);
                    zip.write(Files.readAllBytes(path));
                    zip.closeEntry();
                }
            }
            return;
        }
        try (InputStream file = new BufferedInputStream(new FileInputStream(args[1]));
             ZipInputStream zip = new ZipInputStream(file, password)) {
            LocalFileHeader header;
            while ((header = zip.getNextEntry()) != null) {
                Files.write(Path.of(args[3], header.getFileName()), zip.readAllBytes());
                System.out.println(header.getFileName());
            }
        }
    }
}
